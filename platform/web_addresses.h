#pragma once

// The program's web addresses in one place. The ".example" domain is reserved: these stand in
// until the real addresses are given.
namespace dravik {

// The provider of the module data sheets.
inline constexpr const char* kModuleDataProviderAddress = "https://modules.dravik.example";
// Its folder of data sheets: a bare file name from the database is appended to it.
inline constexpr const char* kModuleDataUploadFolder = "https://modules.dravik.example/upload/";

}  // namespace dravik
