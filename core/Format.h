#pragma once
// Format: printf-like formatting with the framework's rules. Arguments are
// passed as a braced list: Format(u"%d of %s", {n, name}).
//   %d %u %x (upper case) %e %f %g %n %m %p %s; "%[index:][-][width][.prec]type";
//   "*" takes width or precision from the arguments; %.2d pads with zeros.
// An argument of the wrong type, or a missing one, raises EConvertError.

#include <initializer_list>

#include "core/Types.h"

class TObject;
struct TFormatSettings;

struct TVarRec {
  enum TKind : Byte {
    vtInteger,
    vtInt64,
    vtBoolean,
    vtChar,
    vtWideChar,
    vtExtended,
    vtCurrency,
    vtUnicodeString,
    vtPWideChar,
    vtAnsiString,
    vtPChar,
    vtPointer,
    vtObject,
  };

  TVarRec(int v) : VType(vtInteger), VInteger(v) {}
  TVarRec(unsigned v) : VType(vtInt64), VInt64(v) {}
  TVarRec(long v) : VType(vtInt64), VInt64(v) {}
  TVarRec(unsigned long v) : VType(vtInt64), VInt64(static_cast<Int64>(v)) {}
  TVarRec(long long v) : VType(vtInt64), VInt64(v) {}
  TVarRec(unsigned long long v) : VType(vtInt64), VInt64(static_cast<Int64>(v)) {}
  TVarRec(short v) : VType(vtInteger), VInteger(v) {}
  TVarRec(unsigned short v) : VType(vtInteger), VInteger(v) {}
  TVarRec(signed char v) : VType(vtInteger), VInteger(v) {}
  TVarRec(unsigned char v) : VType(vtInteger), VInteger(v) {}
  TVarRec(bool v) : VType(vtBoolean), VBoolean(v) {}
  TVarRec(char v) : VType(vtChar), VChar(v) {}
  TVarRec(char16_t v) : VType(vtWideChar), VWideChar(v) {}
  TVarRec(float v) : VType(vtExtended), VExtended(v) {}
  TVarRec(double v) : VType(vtExtended), VExtended(v) {}
  TVarRec(long double v) : VType(vtExtended), VExtended(v) {}
  // Text arguments are referenced, not copied: they live as long as the call.
  TVarRec(const String& v) : VType(vtUnicodeString), VString(&v) {}
  TVarRec(const char16_t* v) : VType(vtPWideChar), VPWideChar(v) {}
  TVarRec(const AnsiString& v) : VType(vtAnsiString), VAnsiString(&v) {}
  TVarRec(const char* v) : VType(vtPChar), VPChar(v) {}
  TVarRec(const TObject* v) : VType(vtObject), VPointer(v) {}
  TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
  TVarRec(std::nullptr_t) : VType(vtPointer), VPointer(nullptr) {}
  // Currency: a 64-bit value scaled by 10000.
  static TVarRec Currency(Int64 scaled) {
    TVarRec r(0);
    r.VType = vtCurrency;
    r.VInt64 = scaled;
    return r;
  }

  TKind VType;
  union {
    Integer VInteger;
    Int64 VInt64;
    Boolean VBoolean;
    char VChar;
    char16_t VWideChar;
    long double VExtended;
    const String* VString;
    const char16_t* VPWideChar;
    const AnsiString* VAnsiString;
    const char* VPChar;
    const void* VPointer;
  };
};

inline constexpr const char16_t* SInvalidFormat = u"Format '%s' invalid or incompatible with argument";
inline constexpr const char16_t* SArgumentMissing = u"No argument for format '%s'";

String Format(const String& format, std::initializer_list<TVarRec> args);
String Format(const String& format, std::initializer_list<TVarRec> args, const TFormatSettings& settings);
