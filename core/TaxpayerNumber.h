#pragma once

#include <string>
#include <string_view>

// Brazilian taxpayer numbers: CPF (persons, 11 digits) and CNPJ (companies,
// 14 digits). Only the digits 0-9 count; dots, slashes, hyphens and blanks
// are ignored. Plain C++ on UTF-8 bytes, so the exported C functions share
// it without the toolkit.
namespace TaxpayerNumber {

std::string Digits(std::string_view text);
// 123.456.789-09 and 12.345.678/0001-95; separators go only where digits
// follow, so a short number is never padded.
std::string CpfForm(std::string_view digits);
std::string CnpjForm(std::string_view digits);
// The CPF form for 11 digits, the CNPJ form for 14, otherwise the digits.
std::string Format(std::string_view text);
// The check digits of the published rules fit: 11 digits as a CPF, 14 as a
// CNPJ. A number of one repeated digit is valid when its check digits fit.
bool IsValid(std::string_view text);

} // namespace TaxpayerNumber
