// log_error: the error line of the data-access layer and the binding families.
#pragma once

// Writes one error line "FILE:LINE text", the text printf-formatted from FMT.
void log_error(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
