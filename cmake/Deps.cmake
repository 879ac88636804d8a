# Codec libraries as imported targets tv::zlib, tv::png, tv::jpeg, tv::tiff.
# Native: Debian's -dev packages. Windows: the static libraries that
# scripts/build-mingw-deps.sh cross-builds into TV_MINGW_DEPS; each target
# carries what it depends on, so the static link order is tiff, jpeg, zlib.
if(TV_WINDOWS)
    set(TV_MINGW_DEPS "" CACHE PATH "Prefix of the cross-built codec libraries")
    if(NOT TV_MINGW_DEPS OR NOT EXISTS "${TV_MINGW_DEPS}/.complete")
        message(FATAL_ERROR
            "TV_MINGW_DEPS (\"${TV_MINGW_DEPS}\") holds no complete build of the "
            "codec libraries: run `make mingw-deps` first.")
    endif()
    function(tv_mingw_dep name file)
        add_library(tv::${name} STATIC IMPORTED GLOBAL)
        set_target_properties(tv::${name} PROPERTIES
            IMPORTED_LOCATION "${TV_MINGW_DEPS}/lib/${file}"
            INTERFACE_INCLUDE_DIRECTORIES "${TV_MINGW_DEPS}/include"
            INTERFACE_LINK_LIBRARIES "${ARGN}")
    endfunction()
    tv_mingw_dep(zlib libz.a)
    tv_mingw_dep(png libpng16.a tv::zlib)
    tv_mingw_dep(jpeg libjpeg.a)
    tv_mingw_dep(tiff libtiff.a tv::jpeg tv::zlib)
else()
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    find_package(TIFF REQUIRED)
    function(tv_native_dep name target)
        add_library(tv::${name} INTERFACE IMPORTED GLOBAL)
        target_link_libraries(tv::${name} INTERFACE ${target})
    endfunction()
    tv_native_dep(zlib ZLIB::ZLIB)
    tv_native_dep(png PNG::PNG)
    tv_native_dep(jpeg JPEG::JPEG)
    tv_native_dep(tiff TIFF::TIFF)
endif()
