#include <QApplication>
#include <gtest/gtest.h>

#include "temp_home.h"

// Widget tests run offscreen inside one QApplication, with HOME and the XDG
// folders in a temporary folder, so that no test ever touches the real home.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    miramo::test::TempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
