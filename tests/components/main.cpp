#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need an application object; QT_QPA_PLATFORM=offscreen keeps
// them off any screen. The application lives until the process ends: Qt
// 5.15's offscreen platform leaves its screen behind when the application
// is destroyed, which the leak checker would report as ours.
int main(int argc, char** argv) {
    static QApplication* const app = new QApplication(argc, argv);
    Q_UNUSED(app)
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
