/*
 * Loads the shared library named by SORVANE_CGCCPF_LIBRARY at run time and checks its exported C
 * functions from outside. The suite opens the library once, looks each function up by name, and
 * closes it after the last test; each test first asserts that all four pointers were found.
 * Text-producing functions are called through call, which passes a buffer of the size under test
 * inside a 64-byte area filled with '#', so any byte changed past that size shows as a failure.
 */
#include "exports/CgcCpf.h"

#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// The library opened with dlopen and its four functions found by name.
class CgcCpfLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // RTLD_NOW resolves every reference of the library at once, so an unresolved one fails
        // here; RTLD_LOCAL keeps its symbols out of the global scope of later loads.
        handle = dlopen(SORVANE_CGCCPF_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        // decltype(&des) takes the pointer type from the header's declaration; a name dlsym cannot
        // find gives nullptr, which SetUp rejects.
        desFn = reinterpret_cast<decltype(&des)>(dlsym(handle, "des"));
        desFormataFn = reinterpret_cast<decltype(&desFormataCGCCPF)>(dlsym(handle, "desFormataCGCCPF"));
        formataFn = reinterpret_cast<decltype(&formataCGCCPF)>(dlsym(handle, "formataCGCCPF"));
        validoFn = reinterpret_cast<decltype(&CgcCpfValido)>(dlsym(handle, "CgcCpfValido"));
    }
    static void TearDownTestSuite() { dlclose(handle); }

    // Rechecked in every test so that none calls through a null pointer.
    void SetUp() override {
        ASSERT_NE(desFn, nullptr);
        ASSERT_NE(desFormataFn, nullptr);
        ASSERT_NE(formataFn, nullptr);
        ASSERT_NE(validoFn, nullptr);
    }

    // Calls a text-producing function with a buffer of the size given, and
    // checks that nothing past the buffer was touched.
    template <typename Fn>
    static std::string call(Fn fn, const char* text, size_t size, size_t* returned = nullptr) {
        char area[64];
        std::memset(area, '#', sizeof area);
        // A size of 0 passes no buffer at all, the call that only asks for the length; n is the
        // length the function reports either way.
        const size_t n = fn(text, size ? area : nullptr, size);
        if (returned)
            *returned = n;
        // Only bytes from index size up are checked: for a size of 8, bytes 8 to 63 must still be
        // '#'.
        for (size_t i = size; i < sizeof area; ++i)
            EXPECT_EQ(area[i], '#') << "byte " << i << " written past a buffer of " << size;
        // The result is read up to the first NUL the function wrote; with size 0 the area was
        // never handed over, so an empty string stands for it.
        return size ? std::string(area) : std::string();
    }

    static void* handle;
    static decltype(&des) desFn;
    static decltype(&desFormataCGCCPF) desFormataFn;
    static decltype(&formataCGCCPF) formataFn;
    static decltype(&CgcCpfValido) validoFn;
};

void* CgcCpfLibrary::handle = nullptr;
decltype(&des) CgcCpfLibrary::desFn = nullptr;
decltype(&desFormataCGCCPF) CgcCpfLibrary::desFormataFn = nullptr;
decltype(&formataCGCCPF) CgcCpfLibrary::formataFn = nullptr;
decltype(&CgcCpfValido) CgcCpfLibrary::validoFn = nullptr;

} // namespace

// A C++ symbol of the library's internal code, looked up by its mangled name, must not be found,
// so that code is not exported.
TEST_F(CgcCpfLibrary, ExportsExactlyTheFourFunctions) {
    EXPECT_EQ(dlsym(handle, "_ZN14TaxpayerNumber6DigitsB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE"),
              nullptr)
        << "the shared code stays inside";
}

TEST_F(CgcCpfLibrary, TextFunctionsWriteIntoTheCallersBuffer) {
    struct Case {
        const char* text;
        const char* digits;
        const char* formatted;
        int valid;
    };
    // Fourteen digits are formatted even when the check fails, as with the one ending in 94.
    // Thirteen digits fit neither layout and come back as they are, and letters are dropped, so
    // "Ação 1ª" leaves "1".
    const Case cases[] = {
        {"123.456.789-09", "12345678909", "123.456.789-09", 1},
        {" 12345678909 ", "12345678909", "123.456.789-09", 1},
        {"12.345.678/0001-95", "12345678000195", "12.345.678/0001-95", 1},
        {"12345678000194", "12345678000194", "12.345.678/0001-94", 0},
        {"1234567890123", "1234567890123", "1234567890123", 0},
        {"Ação 1ª", "1", "1", 0},
        {"", "", "", 0},
        {"abc", "", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(desFormataFn, c.text, 64), c.digits) << c.text;
        EXPECT_EQ(call(formataFn, c.text, 64), c.formatted) << c.text;
        EXPECT_EQ(validoFn(c.text), c.valid) << c.text;
    }
}

TEST_F(CgcCpfLibrary, ShortBuffersAreCutAndTheFullLengthReturned) {
    size_t n = 0;
    // Eleven digits format to 14 characters; a buffer of 8 holds 7 of them plus the NUL, so
    // "123.456" comes back, yet 14 is returned. Size 1 holds only the NUL.
    EXPECT_EQ(call(formataFn, "12345678909", 8, &n), "123.456");
    EXPECT_EQ(n, 14u);
    EXPECT_EQ(call(formataFn, "12345678909", 1, &n), "");
    EXPECT_EQ(n, 14u);
    call(formataFn, "12345678909", 0, &n);
    EXPECT_EQ(n, 14u) << "size 0 asks for the length";
    // Fourteen digits plus the NUL fill a buffer of 15 exactly.
    EXPECT_EQ(call(desFormataFn, "12.345.678/0001-95", 15, &n), "12345678000195");
    EXPECT_EQ(n, 14u);
}

TEST_F(CgcCpfLibrary, NullInputReadsAsEmpty) {
    size_t n = 99;
    // n starts at 99, so 0 proves the call set it.
    EXPECT_EQ(call(desFormataFn, nullptr, 16, &n), "");
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(call(formataFn, nullptr, 16), "");
    EXPECT_EQ(validoFn(nullptr), 0);
    EXPECT_EQ(desFn(nullptr), nullptr);
}

// des returns the pointer it was given and leaves only the digits, NUL-terminated, in that same
// buffer; leading zeros stay.
TEST_F(CgcCpfLibrary, DesKeepsTheDigitsInPlace) {
    struct Case {
        const char* text;
        const char* digits;
    };
    const Case cases[] = {{"123.456.789-09", "12345678909"}, {"", ""}, {"a-b", ""}, {"007", "007"}};
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(desFn(buffer), buffer) << "the same pointer back";
        EXPECT_STREQ(buffer, c.digits);
    }
}
