# Sorvane on a workstation: where `cmake --install` puts the programs and
# what they need besides, and the Debian package CPack makes of it
# (scripts/package.sh). Configure with -DCMAKE_INSTALL_PREFIX=/usr for a
# package: the programs learn the station folder from the prefix.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SORVANE_APP_ID org.sorvane.Sorvane)
set(SORVANE_PACKAGE_MAINTAINER "Sorvane <sorvane@example.com>" CACHE STRING
    "Maintainer of the Debian package (name <address>)")
string(TIMESTAMP SORVANE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SORVANE_RELEASE_STAMP "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(generated ${PROJECT_BINARY_DIR}/packaging)

# Every program, shared library and plug-in of the product folders, whatever
# it is called, so that what a feature adds is packaged without a change
# here. Tests and benchmarks stay out. A target may name its own folder in
# the property SORVANE_INSTALL_DIR; a plug-in must, as only it knows who
# loads it from where.
function(sorvane_install_targets dir)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    if(folder MATCHES "^(tests|bench)(/|$)")
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        get_target_property(destination ${target} SORVANE_INSTALL_DIR)
        if(excluded)
            continue()
        elseif(type STREQUAL "EXECUTABLE")
            if(NOT destination)
                set(destination ${CMAKE_INSTALL_BINDIR})
            endif()
            install(TARGETS ${target} RUNTIME DESTINATION ${destination})
        elseif(type STREQUAL "SHARED_LIBRARY")
            if(NOT destination)
                set(destination ${CMAKE_INSTALL_LIBDIR})
            endif()
            # The .so link is for building against it, not for running.
            install(TARGETS ${target} LIBRARY DESTINATION ${destination} NAMELINK_SKIP)
        elseif(type STREQUAL "MODULE_LIBRARY")
            if(NOT destination)
                message(FATAL_ERROR "${target}: set the plug-in's property SORVANE_INSTALL_DIR to the "
                                    "folder its host loads it from")
            endif()
            install(TARGETS ${target} LIBRARY DESTINATION ${destination})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        sorvane_install_targets(${sub})
    endforeach()
endfunction()
sorvane_install_targets(${PROJECT_SOURCE_DIR})

# The databases' scripts and the demo's files, for administrators who make
# databases on a server (the programs carry their own copy).
file(GLOB schema_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/schema/*.sql)
file(GLOB demo_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/schema/demo/*)
install(FILES ${schema_scripts} DESTINATION ${CMAKE_INSTALL_DATADIR}/sorvane/schema)
install(FILES ${demo_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/sorvane/schema/demo)

# The menu entry, its icon and the software centres' description.
configure_file(${packaging}/${SORVANE_APP_ID}.metainfo.xml.in ${generated}/${SORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging}/${SORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/${SORVANE_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${generated}/${SORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages made from the pages of docs/ (the window program's from its
# part of the README) and the README's part on the installation folder, so
# that they say what the documentation says. Further arguments go to md2man.
set(man_pages)
function(sorvane_man_page name doc see_also)
    set(page ${generated}/${name}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${Python3_EXECUTABLE} ${packaging}/md2man.py --name ${name} --version ${PROJECT_VERSION}
                --date ${SORVANE_RELEASE_DATE} --output ${page} --see-also ${see_also}
                --append ${PROJECT_SOURCE_DIR}/README.md "Installation folder and settings"
                ${ARGN} ${PROJECT_SOURCE_DIR}/${doc}
        COMMAND gzip -9nf ${page}
        DEPENDS ${packaging}/md2man.py ${PROJECT_SOURCE_DIR}/${doc} ${PROJECT_SOURCE_DIR}/README.md
        COMMENT "Manual page ${name}(1) from ${doc}"
        VERBATIM)
    set(man_pages ${man_pages} ${page}.gz PARENT_SCOPE)
endfunction()
sorvane_man_page(sorvane README.md "sorvane-scan(1),sorvane-tool(1),sorvane-demo(1)"
    --from-section "The program: sorvane" --what "the shop-floor barcode station, Atualização da Produção")
sorvane_man_page(sorvane-scan docs/scan-protocol.md "sorvane(1),sorvane-tool(1),sorvane-demo(1)")
sorvane_man_page(sorvane-tool docs/sorvane-tool.md "sorvane(1),sorvane-scan(1)")
sorvane_man_page(sorvane-demo docs/sorvane-demo.md "sorvane(1),sorvane-scan(1)")

# The package's change log and copyright, where Debian keeps them.
file(CONFIGURE OUTPUT ${generated}/changelog CONTENT
"sorvane (${PROJECT_VERSION}) stable; urgency=medium

  * Sorvane ${PROJECT_VERSION}: the station, its command-line programs and
    the exports library.

 -- ${SORVANE_PACKAGE_MAINTAINER}  ${SORVANE_RELEASE_STAMP}
")
add_custom_command(OUTPUT ${generated}/changelog.gz
    COMMAND gzip -9nc ${generated}/changelog > ${generated}/changelog.gz
    DEPENDS ${generated}/changelog)
add_custom_target(sorvane_package_files ALL DEPENDS ${man_pages} ${generated}/changelog.gz)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/sorvane)
install(FILES ${generated}/changelog.gz ${packaging}/copyright ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/Segredos.ini.example DESTINATION ${doc_dir}/examples)

# The Debian package. Its dependencies are what the programs link (found by
# dpkg-shlibdeps) and what they load at run time: the embedded Firebird
# engine, KReport's barcode plug-in, Qt's audio back-ends for the tones, the
# fonts the station asks for, and adduser for the sorvane group.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvane)
set(CPACK_PACKAGE_VENDOR Sorvane)
set(CPACK_PACKAGE_CONTACT ${SORVANE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The first line is the summary; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"shop-floor barcode station of a footwear ERP
The station reads the barcode of each collective box on a production
conveyor, finds the box in the ERP's Firebird database, books it on its
production sector, moves the stock and shows a red or green verdict.

The package holds the station (sorvane), the station without its window
(sorvane-scan), the administration commands (sorvane-tool), the demo
installation maker (sorvane-demo) and the taxpayer-number library.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, firebird3.0-server-core, libkreport3-plugin-barcode, \
libqt5multimedia5-plugins, fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/postinst ${packaging}/postrm ${packaging}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
