/*
 * Builds text from a format string and a list of arguments. Each call makes one TFormatter, whose
 * Run copies plain characters, reduces "%%" to "%" and hands any other "%" item to Spec. Spec
 * reads index, width and precision in that order, takes the value through NextArg and lets Convert
 * turn it into text, which it then pads and appends. FPos and FArgIndex are shared cursors over
 * the format and the arguments, so the order of these reads decides which argument goes where.
 */
#include "core/Format.h"

#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Utf.h"

namespace {

// Widths and precisions beyond this are treated as a broken format rather
// than a request for gigabytes of padding.
constexpr Integer kMaxWidth = 1 << 20;

String WithArgument(const char16_t* message, const String& format) {
  String m = message;
  const size_t at = m.find(u"%s");
  m.replace(at, 2, format);
  return m;
}

// Keeps references to the format and the settings and a bare pointer to the arguments, so all
// three must outlive it; Format uses it as a temporary within one expression. Run does not reset
// FOut or FArgIndex, so an object serves for one Run.
class TFormatter {
 public:
  TFormatter(const String& format, std::initializer_list<TVarRec> args, const TFormatSettings& fs)
      : FFormat(format), FArgs(args.begin()), FCount(args.size()), FSettings(fs) {}

  String Run() {
    const size_t n = FFormat.size();
    for (FPos = 0; FPos < n;) {
      const char16_t c = FFormat[FPos++];
      if (c != u'%') {
        FOut.push_back(c);
        continue;
      }
      if (FPos >= n) Invalid();
      if (FFormat[FPos] == u'%') {
        FOut.push_back(u'%');
        ++FPos;
        continue;
      }
      Spec();
    }
    return FOut;
  }

 private:
  [[noreturn]] void Invalid() const { throw EConvertError(WithArgument(SInvalidFormat, FFormat)); }

  const TVarRec& NextArg() {
    if (FArgIndex >= FCount) throw EConvertError(WithArgument(SArgumentMissing, FFormat));
    return FArgs[FArgIndex++];
  }

  // A number or "*"; false when neither is present.
  bool ReadNumber(Integer& v) {
    if (FPos < FFormat.size() && FFormat[FPos] == u'*') {
      ++FPos;
      // The "*" argument is consumed before the value it applies to: "%*d" with {5, 42} takes 5 as
      // the width and then prints 42 after three blanks.
      const TVarRec& a = NextArg();
      Int64 w;
      if (a.VType == TVarRec::vtInteger)
        w = a.VInteger;
      else if (a.VType == TVarRec::vtInt64)
        w = a.VInt64;
      else
        Invalid();
      if (w > kMaxWidth || w < -kMaxWidth) Invalid();
      v = static_cast<Integer>(w);
      return true;
    }
    bool any = false;
    v = 0;
    while (FPos < FFormat.size() && FFormat[FPos] >= u'0' && FFormat[FPos] <= u'9') {
      v = v * 10 + (FFormat[FPos++] - u'0');
      any = true;
      // Checked after each digit, so v is at most 1048576 before the next one and v * 10 + 9 still
      // fits in 32 bits.
      if (v > kMaxWidth) Invalid();
    }
    return any;
  }

  void Spec() {
    bool left = false;
    Integer width = 0;
    bool hasWidth = ReadNumber(width);
    // The first number is a width unless a colon follows, which makes it an index. "%1:s" sets
    // FArgIndex to 1, and a later plain "%s" goes on with argument 2.
    if (hasWidth && FPos < FFormat.size() && FFormat[FPos] == u':') {
      ++FPos;
      if (width < 0) Invalid();
      FArgIndex = static_cast<size_t>(width);
      hasWidth = false;
    }
    if (!hasWidth && FPos < FFormat.size() && FFormat[FPos] == u'-') {
      left = true;
      ++FPos;
    }
    if (!hasWidth) hasWidth = ReadNumber(width);
    // A negative width can only come from "*". It means left alignment, so -6 acts like "-6"
    // written in the format.
    if (width < 0) {
      left = true;
      width = -width;
    }
    Integer precision = -1;
    if (FPos < FFormat.size() && FFormat[FPos] == u'.') {
      ++FPos;
      // A dot without a number counts as precision 0, unlike no dot at all, where -1 lets Convert
      // choose its default.
      if (!ReadNumber(precision) || precision < 0) precision = 0;
    }
    if (FPos >= FFormat.size()) Invalid();
    const char16_t type = FFormat[FPos++];
    const TVarRec& arg = NextArg();
    String text = Convert(type, arg, precision);
    if (width > 0 && Integer(text.size()) < width) {
      const size_t pad = size_t(width) - text.size();
      if (left)
        text.append(pad, u' ');
      else
        text.insert(0, pad, u' ');
    }
    FOut += text;
  }

  static String ZeroPad(String digits, Integer precision) {
    // The sign does not count as a digit and stays in front: "-7" with precision 3 becomes "-007".
    const bool negative = !digits.empty() && digits[0] == u'-';
    const size_t len = digits.size() - (negative ? 1 : 0);
    if (precision > 0 && size_t(precision) > len) digits.insert(negative ? 1 : 0, size_t(precision) - len, u'0');
    return digits;
  }

  String Convert(char16_t type, const TVarRec& a, Integer precision) {
    const bool isInt = a.VType == TVarRec::vtInteger || a.VType == TVarRec::vtInt64;
    const bool isFloat = a.VType == TVarRec::vtExtended || a.VType == TVarRec::vtCurrency;
    switch (type) {
      case u'd':
      case u'D':
        if (!isInt) Invalid();
        return ZeroPad(a.VType == TVarRec::vtInteger ? IntToStr(a.VInteger) : IntToStr(a.VInt64), precision);
      case u'u':
      case u'U':
        if (!isInt) Invalid();
        return ZeroPad(a.VType == TVarRec::vtInteger ? UIntToStr(static_cast<Cardinal>(a.VInteger))
                                                     : UIntToStr(static_cast<UInt64>(a.VInt64)),
                       precision);
      case u'x':
      case u'X':
        if (!isInt) Invalid();
        return a.VType == TVarRec::vtInteger ? IntToHex(a.VInteger, precision) : IntToHex(a.VInt64, precision);
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G':
      case u'n':
      case u'N':
      case u'm':
      case u'M': {
        if (!isFloat) Invalid();
        // vtCurrency carries the value times 10000, so 12345 stands for 1.2345.
        const Double v = a.VType == TVarRec::vtExtended ? static_cast<Double>(a.VExtended) : a.VInt64 / 10000.0;
        // Setting bit 0x20 turns the ASCII letter into lower case, so one label serves both. For e
        // and g the precision goes into the third argument, for f, n and m into the fourth, the
        // number of decimals.
        switch (type | 0x20) {
          case u'e': return FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, FSettings);
          case u'f': return FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision, FSettings);
          case u'g': return FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, FSettings);
          case u'n': return FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision, FSettings);
          default:
            return FloatToStrF(v, ffCurrency, 18, precision < 0 ? FSettings.CurrencyDecimals : precision, FSettings);
        }
      }
      case u'p':
      case u'P':
        if (a.VType != TVarRec::vtPointer && a.VType != TVarRec::vtObject) Invalid();
        return IntToHex(static_cast<Int64>(reinterpret_cast<uintptr_t>(a.VPointer)), Integer(2 * sizeof(void*)));
      case u's':
      case u'S': {
        String s;
        switch (a.VType) {
          case TVarRec::vtUnicodeString: s = *a.VString; break;
          case TVarRec::vtPWideChar:
            if (a.VPWideChar) s = a.VPWideChar;
            break;
          case TVarRec::vtAnsiString: s = UTF8ToString(*a.VAnsiString); break;
          case TVarRec::vtPChar:
            if (a.VPChar) s = UTF8ToString(a.VPChar);
            break;
          case TVarRec::vtChar: s = UTF8ToString(std::string_view(&a.VChar, 1)); break;
          case TVarRec::vtWideChar: s = String(1, a.VWideChar); break;
          default: Invalid();
        }
        // Precision is an upper limit in UTF-16 units: "%.3s" with "abcdef" gives "abc".
        if (precision >= 0 && size_t(precision) < s.size()) s.resize(size_t(precision));
        return s;
      }
      default: Invalid();
    }
  }

  const String& FFormat;
  const TVarRec* FArgs;
  size_t FCount;
  const TFormatSettings& FSettings;
  size_t FPos = 0;
  size_t FArgIndex = 0;
  String FOut;
};

}  // namespace

String Format(const String& format, std::initializer_list<TVarRec> args, const TFormatSettings& settings) {
  return TFormatter(format, args, settings).Run();
}

String Format(const String& format, std::initializer_list<TVarRec> args) {
  return Format(format, args, FormatSettings());
}
