# The browser build (preset `web`): the game's libraries for WebAssembly, from the cache that
# scripts/web-deps.sh fills, in the targets the native build finds on the system.
set(SKY_WEB_PREFIX "$ENV{SKY_WEB_PREFIX}" CACHE PATH "the web library cache (printed by scripts/web-deps.sh)")
if(NOT EXISTS "${SKY_WEB_PREFIX}/done")
  message(FATAL_ERROR "SKY_WEB_PREFIX='${SKY_WEB_PREFIX}' holds no web libraries: run scripts/web-deps.sh")
endif()
set(_inc ${SKY_WEB_PREFIX}/include)
set(_lib ${SKY_WEB_PREFIX}/lib)

# Threads for the ads SDK's worker, exceptions for the JSON reader's errors: every object alike.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
# <coroutine> where Emscripten's libc++ keeps it under experimental/ (clang 14 says that place
# is going away; the header takes the standard one once it is there).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_inc})
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_inc})
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${_lib}/libsqlite3.a INTERFACE_INCLUDE_DIRECTORIES ${_inc})
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_inc}/bullet
  INTERFACE_LINK_LIBRARIES "${_lib}/libBulletDynamics.a;${_lib}/libBulletCollision.a;${_lib}/libLinearMath.a")
add_library(sky_web_sdl INTERFACE)
target_include_directories(sky_web_sdl SYSTEM INTERFACE ${_inc}/SDL2 ${_inc})
target_link_libraries(sky_web_sdl INTERFACE ${_lib}/libSDL2_ttf.a ${_lib}/libfreetype.a ${_lib}/libSDL2.a)

set(SKY_CONTENT_DIR ${PROJECT_SOURCE_DIR}/content)
add_subdirectory(engine)
add_subdirectory(platform)
add_subdirectory(game)
add_subdirectory(app)
