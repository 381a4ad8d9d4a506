# What a user installs: the program, its desktop entry, icon, metainfo, man page, licence
# and data files, under any prefix (cmake --install build --prefix P, DESTDIR works too),
# and the Debian package of the same files (cpack -G DEB in the build tree).
include(GNUInstallDirs)

set(QUOVEL_HOMEPAGE "https://quovel.github.io/" CACHE STRING
    "The project's web address, in the metainfo, the man page and the package")
set(QUOVEL_PACKAGE_CONTACT "The Quovel developers <quovel@example.org>" CACHE STRING
    "The maintainer named in the Debian package")
# The reverse-DNS name of the desktop application: desktop entry, icon and metainfo.
set(QUOVEL_APP_ID io.github.quovel.Quovel)

# Files the program reads from its data directory at run time, by name in data/.
set(QUOVEL_DATA_FILES
    quovel32.txt
    Pointer.html
)

set(QUOVEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quovel)
set(QUOVEL_GENERATED_DATA_DIR ${CMAKE_BINARY_DIR}/data)

# The version the program prints, and the about box shows with the web address.
target_compile_definitions(quovel PRIVATE QUOVEL_VERSION="${PROJECT_VERSION}")
if(TARGET quovel_help)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/help/about_box.cpp APPEND PROPERTY
        COMPILE_DEFINITIONS QUOVEL_VERSION="${PROJECT_VERSION}" QUOVEL_HOMEPAGE="${QUOVEL_HOMEPAGE}")
endif()

# The places the program looks for its data files. The path from bin/ to the data
# directory holds for any prefix the files are installed or packaged into; the configured
# prefix is there for a binary moved on its own, and the source tree for the build tree.
file(RELATIVE_PATH _quovel_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/quovel)
set(_quovel_data_places
    QUOVEL_INSTALLED_RELATIVE_TO_PROGRAM="${_quovel_data_from_bin}"
    QUOVEL_INSTALLED_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/quovel")
if(QUOVEL_SOURCE_DATA)
    list(APPEND _quovel_data_places
        QUOVEL_BUILD_DIR="$<TARGET_FILE_DIR:quovel>"
        QUOVEL_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
endif()
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/platform/posix/data_directories.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS ${_quovel_data_places})

configure_file(data/${QUOVEL_APP_ID}.metainfo.xml.in
               ${QUOVEL_GENERATED_DATA_DIR}/${QUOVEL_APP_ID}.metainfo.xml @ONLY)
configure_file(data/copyright.in ${QUOVEL_GENERATED_DATA_DIR}/copyright @ONLY)
configure_file(data/changelog.in ${QUOVEL_GENERATED_DATA_DIR}/changelog @ONLY)
# The man page names the data directory of the prefix it is installed under, known only
# when it is installed: the placeholder stays until then.
set(QUOVEL_MAN_DATADIR "@QUOVEL_MAN_DATADIR@")
configure_file(data/quovel.1.in ${QUOVEL_GENERATED_DATA_DIR}/quovel.1.in @ONLY)

# The man page and the changelog are installed compressed, as man and Debian read them;
# gzip -n leaves out the time and name, so that the same sources give the same bytes.
find_program(QUOVEL_GZIP gzip REQUIRED)
install(CODE "
    set(QUOVEL_MAN_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${QUOVEL_DATA_DIR}\")
    set(_generated \"${QUOVEL_GENERATED_DATA_DIR}\")
    configure_file(\"\${_generated}/quovel.1.in\" \"\${_generated}/installed/quovel.1\" @ONLY)
    foreach(_file installed/quovel.1 changelog)
        execute_process(COMMAND \"${QUOVEL_GZIP}\" -9 -n -c \"\${_generated}/\${_file}\"
                        OUTPUT_FILE \"\${_generated}/\${_file}.gz\"
                        RESULT_VARIABLE _status)
        if(NOT _status EQUAL 0)
            message(FATAL_ERROR \"gzip \${_file}: \${_status}\")
        endif()
    endforeach()
")

install(TARGETS quovel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/${QUOVEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${QUOVEL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${QUOVEL_GENERATED_DATA_DIR}/${QUOVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUOVEL_GENERATED_DATA_DIR}/copyright ${QUOVEL_GENERATED_DATA_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quovel)
install(FILES ${QUOVEL_GENERATED_DATA_DIR}/installed/quovel.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What lintian is told about the package, with the reasons: in the package only, as an
# install anywhere else has no use for it.
install(FILES data/quovel.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quovel COMPONENT debian EXCLUDE_FROM_ALL)
if(QUOVEL_DATA_FILES)
    list(TRANSFORM QUOVEL_DATA_FILES PREPEND ${PROJECT_SOURCE_DIR}/data/)
    install(FILES ${QUOVEL_DATA_FILES} DESTINATION ${QUOVEL_DATA_DIR})
endif()

# The Debian package: the same files under /usr, its dependencies read from the binary
# by dpkg-shlibdeps (packages dpkg-dev and file).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quovel)
set(CPACK_PACKAGE_VENDOR "The Quovel developers")
set(CPACK_PACKAGE_CONTACT ${QUOVEL_PACKAGE_CONTACT})
set(CPACK_PACKAGE_HOMEPAGE_URL ${QUOVEL_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "on-screen keyboard for people who can point but cannot type")
# The extended description, as dpkg shows it: lines within 80 columns with the blank
# the control file puts before each.
set(CPACK_PACKAGE_DESCRIPTION
    "Quovel is an on-screen keyboard for people who can point, with a mouse, a
head pointer or an eye tracker, but cannot use a physical keyboard. Its
window is a grid of keys; each key is typed into the application the user
was last working in, which keeps the focus. A key fires when it is clicked,
when the pointer rests on it for a set time, or by one-switch scanning.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Everything an install puts down, and the package's own lintian overrides.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The about box's link hands the web address to the desktop's handler, xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# Speak Highlight loads speech-dispatcher's library when it is there; without it the
# keyboard runs and says once that there is no speech.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS speech-dispatcher)
# Word prediction reads the engine's databases, which no library dependency brings in,
# and offers the words they do not have from the language's word list where one is
# installed. The engine's library and the accessibility library are loaded when prediction
# starts rather than linked, so dpkg-shlibdeps does not see them: they are named here, at
# the versions it would name.
if(QUOVEL_PREDICTION)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpresage-data, libpresage1v5 (>= 0.9.1)")
    if(QUOVEL_ATSPI)
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libatspi2.0-0 (>= 2.9.90)")
    endif()
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, wamerican | wbritish")
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher, wspanish, witalian")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
