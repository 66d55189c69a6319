# Dates written under one locale are read on the same days under others: a data folder written
# under en_US.UTF-8 (by --import), then read by the console modes under en_GB.UTF-8 and
# de_DE.UTF-8; and a Database.dat of the earlier program, which names no date form, read in the
# order its own dates show. Needs no display; needs the three locales (Debian: locales-all).
# Argument: the organizer.
. "$(dirname "$0")/lib.sh"
program=$1
[ -x "$program" ] || e2e_fail "no program at $program"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/share" TZ=UTC
mkdir -p "$HOME"
unset LANG LC_TIME LANGUAGE
for locale in en_US.UTF-8 en_GB.UTF-8 de_DE.UTF-8; do
    [ "$(LC_ALL=$locale locale charmap 2>/dev/null)" = UTF-8 ] ||
        e2e_fail "the locale $locale is missing (install locales-all)"
done

# Expects the appointments of 4 March 2020 and 14 March 2020 where they were written, and the
# not-completed list in the locale's own date form.
expect_days()
{
    local folder=$1 locale=$2 uncompleted=$3 agenda
    agenda=$(LC_ALL=$locale "$program" --data-dir "$folder" --agenda 2020-03-04 2>"$root/err") ||
        e2e_fail "--agenda under $locale: $(cat "$root/err")"
    grep -q $'^9:30 AM\tFourth of March$' <<<"$agenda" || e2e_fail "under $locale 4 March holds: $agenda"
    agenda=$(LC_ALL=$locale "$program" --data-dir "$folder" --agenda 2020-03-14 2>"$root/err") ||
        e2e_fail "--agenda under $locale: $(cat "$root/err")"
    grep -q $'^02:00 PM\tFourteenth of March$' <<<"$agenda" || e2e_fail "under $locale 14 March holds: $agenda"
    agenda=$(LC_ALL=$locale "$program" --data-dir "$folder" --agenda 2020-04-03 2>/dev/null)
    ! grep -q 'March' <<<"$agenda" || e2e_fail "under $locale 3 April holds: $agenda"
    LC_ALL=$locale "$program" --data-dir "$folder" --uncompleted >"$root/uncompleted" 2>"$root/err" ||
        e2e_fail "--uncompleted under $locale: $(cat "$root/err")"
    [ "$(cat "$root/uncompleted")" = "$uncompleted" ] ||
        e2e_fail "--uncompleted under $locale gave: $(cat "$root/uncompleted")"
}

british=$'04/03/2020\t09:30:00\t10:00:00\tFourth of March\n14/03/2020\t14:00:00\t15:00:00\tFourteenth of March'
german=$'04.03.2020\t09:30:00\t10:00:00\tFourth of March\n14.03.2020\t14:00:00\t15:00:00\tFourteenth of March'
american=$'3/4/2020\t9:30:00 AM\t10:00:00 AM\tFourth of March\n3/14/2020\t2:00:00 PM\t3:00:00 PM\tFourteenth of March'

# Written under en_US.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1@example.com\r\nSUMMARY:Fourth of March\r\nDTSTART:20200304T093000\r\nDTEND:20200304T100000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:2@example.com\r\nSUMMARY:Fourteenth of March\r\nDTSTART:20200314T140000\r\nDTEND:20200314T150000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$root/in.ics"
folder="$root/written"
LC_ALL=en_US.UTF-8 "$program" --data-dir "$folder" --import "$root/in.ics" >/dev/null || e2e_fail "--import failed"
grep -q '<START_DATE>3/4/2020</START_DATE>' "$folder/Database.dat" ||
    e2e_fail "not written in the en_US form: $(grep START_DATE "$folder/Database.dat")"
expect_days "$folder" en_US.UTF-8 "$american"
expect_days "$folder" en_GB.UTF-8 "$british"
expect_days "$folder" de_DE.UTF-8 "$german"
[ ! -s "$root/err" ] || e2e_fail "a file that records its forms needs no word: $(cat "$root/err")"

# The earlier program's file, written under en_US: the comment names no form.
folder="$root/earlier"
mkdir -p "$folder"
sed 's/^<!-- Created by .*$/<!-- Created by Qov Organizer (https:\/\/maker.example\/) -->\r/' \
    "$root/written/Database.dat" >"$folder/Database.dat"
! grep -q 'short-date' "$folder/Database.dat" || e2e_fail "the date form was not taken out"
expect_days "$folder" de_DE.UTF-8 "$german"
grep -q 'Dates such as 3/14/2020 show the form month/day/year' "$root/err" ||
    e2e_fail "the reading order was not told: $(cat "$root/err")"
expect_days "$folder" en_GB.UTF-8 "$british"
cmp -s "$folder/Database.dat" <(sed 's/^<!-- Created by .*$/<!-- Created by Qov Organizer (https:\/\/maker.example\/) -->\r/' \
    "$root/written/Database.dat") || e2e_fail "a console mode wrote the file"
echo PASS
