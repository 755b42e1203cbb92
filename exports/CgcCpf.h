#ifndef SORVANE_CGCCPF_H
#define SORVANE_CGCCPF_H

/*
 * Brazilian taxpayer numbers (CPF and CNPJ, "CGC/CPF") for other programs:
 * libsorvane_cgccpf.so.1, C linkage, no dependency besides the C++ runtime.
 *
 * Texts are zero-terminated UTF-8. Only the characters '0' to '9' count;
 * dots, slashes, hyphens, blanks and anything else are ignored. A null
 * pointer reads as an empty text. No function raises, keeps a pointer or
 * returns memory of its own.
 *
 * The two functions that produce a text write it into the caller's buffer
 * as snprintf does: at most size - 1 bytes plus the terminating zero (a
 * buffer of size 0, or null, receives nothing). They return the length of
 * the whole result without the terminating zero, so a return value >= size
 * means the text was cut; call with size 0 to learn the length. 19 bytes
 * hold every formatted CPF or CNPJ.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Keeps only the digits of text, in place, and returns text. */
char* des(char* text);

/* The digits of text: "123.456.789-09" gives "12345678909". */
size_t desFormataCGCCPF(const char* text, char* buffer, size_t size);

/* The digits in CPF form when there are 11 (123.456.789-09), in CNPJ form
   when there are 14 (12.345.678/0001-95), otherwise the digits unchanged. */
size_t formataCGCCPF(const char* text, char* buffer, size_t size);

/* 1 when the digits are a valid CPF (11) or CNPJ (14) by their check
   digits, else 0. */
int CgcCpfValido(const char* text);

#ifdef __cplusplus
}
#endif

#endif
