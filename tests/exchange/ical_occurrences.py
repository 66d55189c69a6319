# Prints each event's days between two dates as an independent reader sees them:
# python3-icalendar reads the file, python3-dateutil follows the rule, EXDATE days are left out.
# Usage: ical_occurrences.py FILE FIRST LAST  (dates as YYYY-MM-DD); one line per event,
# "SUMMARY:day day ...".
import sys
from datetime import date, datetime

from dateutil.rrule import rrulestr
from icalendar import Calendar


def as_date(value):
    return value.date() if isinstance(value, datetime) else value


def main():
    with open(sys.argv[1], "rb") as f:
        calendar = Calendar.from_ical(f.read())
    first = datetime.fromisoformat(sys.argv[2])
    last = datetime.fromisoformat(sys.argv[3] + "T23:59:59")
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        left_out = set()
        exdates = event.get("EXDATE")
        for group in exdates if isinstance(exdates, list) else [exdates] if exdates is not None else []:
            left_out.update(as_date(d.dt) for d in group.dts)
        rule = event.get("RRULE")
        if rule is None:
            days = [as_date(start)]
        else:
            days = [d.date() for d in rrulestr(rule.to_ical().decode(), dtstart=start).between(first, last, inc=True)]
        shown = [d for d in days if d not in left_out and first.date() <= d <= last.date()]
        print(str(event.get("SUMMARY")) + ":" + " ".join(d.isoformat() for d in shown))


main()
