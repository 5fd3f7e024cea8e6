#pragma once

// Every training-service path the station calls, below the service's base URL. "{id}" is filled by
// RequestOptions::pathValues.
namespace pelmora::endpoints {

// Sign-in (unsigned client)
inline constexpr const char *QrCode = "/user/wechat/mini/qrcode";             // GET
inline constexpr const char *QrStatus = "/user/wechat/mini/status";           // GET ?sceneId
inline constexpr const char *StudentToken = "/user/student/token";            // POST {sn, password, sceneId}
inline constexpr const char *UserToken = "/user/user/token";                  // POST {phone, password, sceneId}

// Reference data and drones (signed client)
inline constexpr const char *LicenseGrades = "/user/licenseGrades";           // GET
inline constexpr const char *EnvGrades = "/train/v1/envs";                    // GET
inline constexpr const char *ExamStandards = "/train/v1/exams";               // GET ?licenseId&envGrade&type&name&pageSize
inline constexpr const char *FileUpload = "/train/v1/files/upload";           // POST multipart file, type
inline constexpr const char *Drones = "/user/v1/drones";                      // GET, teacher's token

// Training fields
inline constexpr const char *Airfields = "/train/v1/airfields";               // GET ?pageSize=9999, POST
inline constexpr const char *Airfield = "/train/v1/airfields/{id}";           // GET, PUT, DELETE

// Exercises and records
inline constexpr const char *Students = "/user/v1/students";                  // GET
inline constexpr const char *RouteTemplates = "/train/v1/routeTemplates";     // GET
inline constexpr const char *RouteTemplate = "/train/v1/routeTemplates/{id}"; // GET
inline constexpr const char *RoutePlanQuestions = "/train/v1/routePlanQuestions";    // GET, POST
inline constexpr const char *RoutePlanQuestion = "/train/v1/routePlanQuestions/{id}"; // GET
inline constexpr const char *RoutePlanAnswers = "/train/v1/routePlanAnswers"; // POST
inline constexpr const char *ReturnTrips = "/train/v1/returnTrips";           // GET ?filter, POST

} // namespace pelmora::endpoints
