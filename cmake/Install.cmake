# What `cmake --install BUILD --prefix P` puts under P:
#   bin/                                   the programs
#   share/tarvel-statistics/samples/       the two sample fields
#   share/doc/tarvel-statistics/           README.md, ARCHITECTURE.md, docs/
#   share/applications/                    the statistics window's .desktop file
#   share/icons/hicolor/scalable/apps/     its icon
# The man pages come with docs/programs/. Benchmarks, tests and screenshot
# programs are not installed.
set(TARVEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tarvel-statistics)
set(TARVEL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tarvel-statistics)

install(TARGETS tarvel-compare tarvel-map tarvel-clean tarvel-statistics tarvel-make-fields tarvel-simulate-log
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY data/samples DESTINATION ${TARVEL_DATA_DIR})

install(FILES README.md ARCHITECTURE.md DESTINATION ${TARVEL_DOC_DIR})
if(EXISTS ${CMAKE_SOURCE_DIR}/docs)
  install(DIRECTORY docs/ DESTINATION ${TARVEL_DOC_DIR}
          FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.svg")
endif()

install(FILES data/desktop/tarvel-statistics.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/desktop/tarvel-statistics.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
