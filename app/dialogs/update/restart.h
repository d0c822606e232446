#pragma once

#include <QString>
#include <QStringList>

namespace dravik {

// An update asks for the program to start again once this run has ended: the new copy must
// not find the single-instance lock still held.
void RequestRestart(const QString& program, const QStringList& arguments = {});
bool RestartRequested();
// Starts the program again if that was asked for; call after the lock is released.
void RestartIfRequested();

}  // namespace dravik
