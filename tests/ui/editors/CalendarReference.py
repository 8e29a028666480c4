#!/usr/bin/env python3
"""Calendar dates from outside references, for the calendar table tests.

Usage: CalendarReference.py MODE FIRST LAST STEP
FIRST and LAST are day numbers counted from 1899-12-30 (the program's date
values), STEP the distance between sampled days. Each output line is
"day year month day" (or "day era year" for the Japanese mode, "year days" for
the year-length modes), months numbered as the program numbers them:
Hebrew from Tishri (1) with the added Adar as month 7 of a leap year.
"""
import datetime
import subprocess
import sys

BASE = datetime.date(1899, 12, 30)
EPOCH_DAYS = (datetime.date(1970, 1, 1) - BASE).days


def days(first, last, step):
    return range(first, last + 1, step)


def icu_calendar(locale):
    import icu
    cal = icu.Calendar.createInstance(icu.TimeZone.getGMT(), icu.Locale(locale))
    return icu, cal


def icu_fields(icu, cal, day):
    cal.setTime(float(day - EPOCH_DAYS) * 86400.0)  # PyICU takes seconds
    f = icu.UCalendarDateFields
    return cal.get(f.ERA), cal.get(f.EXTENDED_YEAR), cal.get(f.YEAR), cal.get(f.MONTH), cal.get(f.DATE)


def hebrew_leap(year):
    return (7 * year + 1) % 19 < 7


def from_convertdate_month(year, month):
    # convertdate counts from Nisan (1); Tishri is 7, Adar II 13.
    if month >= 7:
        return month - 6
    return month + (7 if hebrew_leap(year) else 6)


def main():
    mode = sys.argv[1]
    first, last, step = (int(a) for a in sys.argv[2:5])
    out = []
    if mode == "iso":
        for d in days(first, last, step):
            out.append("%d %d" % (d, (BASE + datetime.timedelta(d)).isocalendar()[1]))
    elif mode == "hebrew-convertdate":
        from convertdate import hebrew
        for d in days(first, last, step):
            g = BASE + datetime.timedelta(d)
            y, m, dd = hebrew.from_gregorian(g.year, g.month, g.day)
            out.append("%d %d %d %d" % (d, y, from_convertdate_month(y, m), dd))
    elif mode == "hebrew-icu":
        icu, cal = icu_calendar("he_IL@calendar=hebrew")
        for d in days(first, last, step):
            _, _, y, m, dd = icu_fields(icu, cal, d)
            # ICU counts Tishri as 0 and skips 5 (Adar I) in common years.
            out.append("%d %d %d %d" % (d, y, m + 1 if hebrew_leap(y) or m < 5 else m, dd))
    elif mode == "hebrew-years":
        from convertdate import hebrew
        icu, cal = icu_calendar("he_IL@calendar=hebrew")
        f = icu.UCalendarDateFields
        for y in range(first, last + 1):
            cal.clear()
            cal.set(f.EXTENDED_YEAR, y)
            cal.set(f.MONTH, 0)
            cal.set(f.DATE, 1)
            start = cal.getTime()
            cal.set(f.EXTENDED_YEAR, y + 1)
            length = round((cal.getTime() - start) / 86400.0)
            out.append("%d %d %d" % (y, int(hebrew.year_days(y)), length))
    elif mode == "hebrew-hdate":
        names = {"Tishrei": 1, "Cheshvan": 2, "Kislev": 3, "Tevet": 4, "Sh'vat": 5, "Adar": 6, "Adar I": 6,
                 "Adar II": 7, "Nisan": 7, "Iyyar": 8, "Sivan": 9, "Tammuz": 10, "Av": 11, "Elul": 12}
        for year in range(first, last + 1):
            text = subprocess.run(["hdate", "-q", str(year)], capture_output=True, text=True,
                                  env={"HOME": "/tmp", "LANG": "C", "TZ": "UTC"}, check=True).stdout
            for line in text.splitlines():
                parts = [p.strip() for p in line.split(",")]
                if len(parts) != 3:
                    continue
                g = datetime.datetime.strptime(parts[1], "%d %B %Y").date()
                words = parts[2].split(" ")
                hd, hy, name = int(words[0]), int(words[-1]), " ".join(words[1:-1])
                m = names[name]
                if hebrew_leap(hy) and m >= 7 and name != "Adar II":
                    m += 1
                out.append("%d %d %d %d" % ((g - BASE).days, hy, m, hd))
    elif mode == "hijri-icu":
        icu, cal = icu_calendar("ar_SA@calendar=islamic-civil")
        for d in days(first, last, step):
            _, _, y, m, dd = icu_fields(icu, cal, d)
            out.append("%d %d %d %d" % (d, y, m + 1, dd))
    elif mode == "japanese-icu":
        icu, cal = icu_calendar("ja_JP@calendar=japanese")
        for d in days(first, last, step):
            era, _, y, _, _ = icu_fields(icu, cal, d)
            out.append("%d %d %d" % (d, era, y))
    else:
        sys.exit("unknown mode " + mode)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
