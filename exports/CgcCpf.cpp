/*
 * C-linkage functions that expose TaxpayerNumber's digit stripping, formatting and validation
 * through plain pointers. view turns a null pointer into an empty text, and copyOut writes each
 * result into the caller's buffer, snprintf-style.
 */
#include "exports/CgcCpf.h"

#include "core/TaxpayerNumber.h"

#include <cstring>
#include <string>
#include <string_view>

// Exports these symbols even when the library is built with hidden default visibility.
#define SORVANE_EXPORT __attribute__((visibility("default")))

namespace {

std::string_view view(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

size_t copyOut(const std::string& result, char* buffer, size_t size) {
    if (buffer && size > 0) {
        // An 18-character result written into a 10-byte buffer copies 9 bytes plus the zero and
        // still returns 18.
        const size_t n = result.size() < size ? result.size() : size - 1;
        std::memcpy(buffer, result.data(), n);
        buffer[n] = '\0';
    }
    return result.size();
}

} // namespace

extern "C" {

SORVANE_EXPORT char* des(char* text) {
    if (!text)
        return text;
    const std::string digits = TaxpayerNumber::Digits(text);
    std::memcpy(text, digits.c_str(), digits.size() + 1);
    return text;
}

SORVANE_EXPORT size_t desFormataCGCCPF(const char* text, char* buffer, size_t size) {
    return copyOut(TaxpayerNumber::Digits(view(text)), buffer, size);
}

SORVANE_EXPORT size_t formataCGCCPF(const char* text, char* buffer, size_t size) {
    return copyOut(TaxpayerNumber::Format(view(text)), buffer, size);
}

SORVANE_EXPORT int CgcCpfValido(const char* text) {
    return TaxpayerNumber::IsValid(view(text)) ? 1 : 0;
}

} // extern "C"
