#pragma once

// The maker's addresses, set in one place: the CMake cache values of app/CMakeLists.txt.
namespace dravik::addresses {

inline constexpr const char* kWebSite = DRAVIK_WEB_SITE;
inline constexpr const char* kMail = DRAVIK_MAIL_ADDRESS;
inline constexpr const char* kPartnerWebSite = DRAVIK_PARTNER_WEB_SITE;
// The update server; the control file lies below it.
inline constexpr const char* kUpdateServer = DRAVIK_UPDATE_SERVER;

}  // namespace dravik::addresses
