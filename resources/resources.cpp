// Anchor of the resource library: the compiled-in files are reached through ":/".
