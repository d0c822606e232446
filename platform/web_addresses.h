#pragma once

// The program's web addresses in one place: the CMake cache values of platform/CMakeLists.txt.
namespace dravik::addresses {

inline constexpr const char* kWebSite = DRAVIK_WEB_SITE;
inline constexpr const char* kMail = DRAVIK_MAIL_ADDRESS;
inline constexpr const char* kPartnerWebSite = DRAVIK_PARTNER_WEB_SITE;
// The update server; the control file lies below it.
inline constexpr const char* kUpdateServer = DRAVIK_UPDATE_SERVER;
// The provider of the module data sheets.
inline constexpr const char* kModuleDataProvider = DRAVIK_MODULE_DATA_PROVIDER;
// Its folder of data sheets: a bare file name from the database is appended to it.
inline constexpr const char* kModuleDataUploadFolder = DRAVIK_MODULE_DATA_UPLOAD;

}  // namespace dravik::addresses
