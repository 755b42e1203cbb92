#include "components/Application.h"

#include <gtest/gtest.h>

// Widget tests run under the program's own application object, so an error
// raised in an event handler is shown as the program shows it. The object
// lives until the process ends: Qt 5.15's offscreen platform leaves its
// screen behind when the application is destroyed, which the leak checker
// would report as ours.
int main(int argc, char** argv) {
    static TApplication* const app = new TApplication(argc, argv);
    Q_UNUSED(app)
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
