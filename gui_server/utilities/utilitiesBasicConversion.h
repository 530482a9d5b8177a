// BasicConversion: exported conversions between values of the basic types and
// their text forms, for components of the suite that link against the
// library.  The text forms are the printf/scanf forms of each type; a text
// that cannot be read leaves the value unchanged.
//
// Thread-safety: stateless; every member may be called from any thread.
#pragma once

#include <string>

class BasicConversion {
 public:
  BasicConversion() = delete;

  // True unless TEXT is empty, begins with '0' or is exactly "false".
  static void fromString(bool& value, const std::string& text);
  // The text's first character (unchanged when the text is empty).
  static void fromString(char& value, const std::string& text);
  static void fromString(unsigned char& value, const std::string& text);
  static void fromString(short& value, const std::string& text);
  static void fromString(unsigned short& value, const std::string& text);
  static void fromString(int& value, const std::string& text);
  static void fromString(unsigned int& value, const std::string& text);
  static void fromString(long& value, const std::string& text);
  static void fromString(unsigned long& value, const std::string& text);
  static void fromString(long long& value, const std::string& text);
  static void fromString(unsigned long long& value, const std::string& text);
  static void fromString(float& value, const std::string& text);
  static void fromString(double& value, const std::string& text);

  // Hexadecimal text, with or without a leading "0x".
  static void fromHexString(unsigned short& value, const std::string& text);
  static void fromHexString(unsigned int& value, const std::string& text);
  static void fromHexString(unsigned long& value, const std::string& text);
  static void fromHexString(long long& value, const std::string& text);
  static void fromHexString(unsigned long long& value, const std::string& text);

  // "1" or "0".
  static void toString(bool value, std::string& text);
  // The one character.
  static void toString(char value, std::string& text);
  static void toString(unsigned char value, std::string& text);
  static void toString(short value, std::string& text);
  static void toString(unsigned short value, std::string& text);
  static void toString(int value, std::string& text);
  static void toString(unsigned int value, std::string& text);
  static void toString(long value, std::string& text);
  static void toString(unsigned long value, std::string& text);
  static void toString(long long value, std::string& text);
  static void toString(unsigned long long value, std::string& text);
  // Six decimals ("%f").
  static void toString(float value, std::string& text);
  static void toString(double value, std::string& text);

  // "0x" and lower-case hexadecimal digits.
  static void toHexString(unsigned short value, std::string& text);
  static void toHexString(unsigned int value, std::string& text);
  static void toHexString(unsigned long value, std::string& text);
  static void toHexString(long long value, std::string& text);
  static void toHexString(unsigned long long value, std::string& text);
};
