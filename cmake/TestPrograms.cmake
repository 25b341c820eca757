# miramo_add_test_program(<name> KIND gtest|bench|fuzzer SOURCES ... LIBS ...
#                         [NO_MOC] [LOCALES <lang>...])
#
# One program that checks the product, of three kinds:
#   gtest   a GoogleTest program; every case becomes its own CTest entry, run offscreen
#           under each of LOCALES (C.UTF-8 when none is given; a case name gets the
#           locale as its suffix when more than one is). A program that links
#           miramo_test_main (the QApplication) keeps that main(), others get gtest's.
#   bench   a benchmark program, run by `make bench`, never by CTest.
#   fuzzer  a libFuzzer target "fuzz_<name>", built with the sanitizers of
#           MIRAMO_SANITIZE like the libraries it fuzzes.
# NO_MOC turns Qt's moc off for a program without Q_OBJECT classes.
function(miramo_add_test_program name)
    cmake_parse_arguments(P "NO_MOC" "KIND" "SOURCES;LIBS;LOCALES" ${ARGN})
    set(target ${name})
    if(P_KIND STREQUAL "fuzzer")
        set(target fuzz_${name})
    elseif(NOT P_KIND MATCHES "^(gtest|bench)$")
        message(FATAL_ERROR "miramo_add_test_program(${name}): unknown KIND '${P_KIND}'")
    endif()

    add_executable(${target} ${P_SOURCES})
    target_link_libraries(${target} PRIVATE ${P_LIBS})
    if(P_NO_MOC)
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()

    if(P_KIND STREQUAL "gtest")
        target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
        if(NOT "miramo_test_main" IN_LIST P_LIBS)
            target_link_libraries(${target} PRIVATE GTest::gtest_main)
        endif()
        if(NOT P_LOCALES)
            set(P_LOCALES C.UTF-8)
        endif()
        list(LENGTH P_LOCALES locale_count)
        foreach(lang IN LISTS P_LOCALES)
            set(suffix "")
            if(locale_count GREATER 1)
                set(suffix ".${lang}")
            endif()
            gtest_discover_tests(${target}
                TEST_SUFFIX "${suffix}"
                PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=${lang}"
                DISCOVERY_TIMEOUT 60)
        endforeach()
    elseif(P_KIND STREQUAL "fuzzer")
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/fuzz_support.h)
        target_compile_options(${target} PRIVATE ${MIRAMO_SANITIZE} -fsanitize=fuzzer)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    endif()
endfunction()
