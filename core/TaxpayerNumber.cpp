/*
 * Reduces text to its ASCII digits, then either punctuates them as a CPF or CNPJ or checks their
 * two trailing check digits. Format and IsValid both begin with Digits, so separators and any
 * other characters are gone before the digit count picks the rule. The anonymous helpers hold the
 * shared separator loop and the two weighted sums.
 */
#include "core/TaxpayerNumber.h"

#include <cstddef>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Puts separators[k] just before digit index after[k]; after must ascend, and both tables need
// count entries. A separator goes in only when a digit at that index exists, so "12345" with the
// CPF positions gives "123.45".
std::string withSeparators(std::string_view digits, std::string_view separators, const std::size_t* after,
                           std::size_t count) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (next < count && i == after[next]) {
            out += separators[next];
            ++next;
        }
        out += digits[i];
    }
    return out;
}

// Check digit of the CPF rule over the first n digits, weights n+1 down to 2.
int cpfCheck(std::string_view digits, std::size_t n) {
    int sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += (digits[i] - '0') * int(n + 1 - i);
    // Since 10 is -1 modulo 11, this is 11 minus the remainder, kept in 0..10. For 123456789 the
    // sum is 210 and 2100 % 11 is 10, so the digit is 0.
    const int r = sum * 10 % 11;
    return r == 10 ? 0 : r;
}

// Check digit of the CNPJ rule over the first n digits, weights 2 to 9 from
// the right, repeating.
int cnpjCheck(std::string_view digits, std::size_t n) {
    int sum = 0;
    int weight = 2;
    for (std::size_t i = n; i-- > 0;) {
        sum += (digits[i] - '0') * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    // A remainder of 0 or 1 gives the digit 0; any other remainder r gives 11 - r.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace

namespace TaxpayerNumber {

std::string Digits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (isDigit(c))
            out += c;
    return out;
}

std::string CpfForm(std::string_view digits) {
    static const std::size_t after[] = {3, 6, 9};
    return withSeparators(digits, "..-", after, 3);
}

std::string CnpjForm(std::string_view digits) {
    static const std::size_t after[] = {2, 5, 8, 12};
    return withSeparators(digits, "../-", after, 4);
}

std::string Format(std::string_view text) {
    const std::string digits = Digits(text);
    if (digits.size() == 11)
        return CpfForm(digits);
    if (digits.size() == 14)
        return CnpjForm(digits);
    return digits;
}

bool IsValid(std::string_view text) {
    std::string digits = Digits(text);
    if (digits.size() < 9)
        return false;
    // Only 11 or 14 digits can match: expected is always 11 or 14 long, so 9, 10, 12, 13 or more
    // than 14 digits compare unequal.
    if (digits.size() <= 11) {
        std::string expected = digits.substr(0, 9);
        expected += char('0' + cpfCheck(expected, 9));
        expected += char('0' + cpfCheck(expected, 10));
        return expected == digits;
    }
    std::string expected = digits.substr(0, 12);
    expected += char('0' + cnpjCheck(expected, 12));
    expected += char('0' + cnpjCheck(expected, 13));
    return expected == digits;
}

} // namespace TaxpayerNumber
