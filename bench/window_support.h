#pragma once

// What the window benchmarks share: a home of their own, and the program's windows
// made through the same assembly as main(), the main window shown.

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "processmemory.h"
#include "program.h"
#include "tform1.h"

namespace miramo::bench {

// Runs the windows offscreen unless a platform is asked for, and points HOME and the
// XDG settings and data folders at a folder of its own, so that no settings file of
// the user's changes the windows. Made before the QApplication, kept while it runs; it
// sets the allocator up as the program's start does.
class PrivateHome {
public:
    PrivateHome() {
        platform::KeepFreedMemoryLow();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            qputenv(var, home_.path().toLocal8Bit());
        }
    }

private:
    QTemporaryDir home_;
};

// Returns the program with its main window shown and exposed; null when it never was.
inline std::unique_ptr<ui::Program> ShownProgram() {
    auto program = std::make_unique<ui::Program>();
    program->show();
    if (!QTest::qWaitForWindowExposed(&program->form1())) {
        return nullptr;
    }
    return program;
}

}  // namespace miramo::bench
