# Compiled-in hosts and names. Tests use these defaults: the test network maps
# the hosts to loopback, so the product has no test-only code path.
set(TOVEL_APP_HOST "app.tovel.example" CACHE STRING "Host of the site's application pages")
set(TOVEL_SECOND_HOST "www.tovel.example" CACHE STRING "The maker's second named host")
set(TOVEL_MAKER_DOMAIN "tovel.example" CACHE STRING "The maker's domain; both hosts lie under it")
set(TOVEL_SECRET_SERVICE "example.tovel.signin" CACHE STRING "Secret-store service name shared by the maker's applications")
set(TOVEL_APP_IDENTIFIER "example.tovel.pos" CACHE STRING "The application's reverse-domain identifier")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/tovel/build_settings.h @ONLY)
add_library(tovel_build_settings INTERFACE)
target_include_directories(tovel_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
