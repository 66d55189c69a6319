"""Saves an event through python3-caldav, as another CalDAV client would.

Usage: third_party_edit.py URL USER PASSWORD CALENDAR_URL UID SUMMARY
Creates the event with that UID in the calendar, or changes the summary of the one there.
"""
import sys

import caldav

url, user, password, calendar_url, uid, summary = sys.argv[1:]
calendar = caldav.DAVClient(url=url, username=user, password=password).calendar(url=calendar_url)
ical = (
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other client//EN\r\n"
    "BEGIN:VEVENT\r\n"
    f"UID:{uid}\r\nDTSTAMP:20260102T090000Z\r\n"
    "DTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\n"
    f"SUMMARY:{summary}\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n"
)
try:
    event = calendar.event_by_uid(uid)
except caldav.error.NotFoundError:
    calendar.save_event(ical)
else:
    event.data = ical
    event.save()
