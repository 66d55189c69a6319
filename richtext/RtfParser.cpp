#include "richtext/RtfParser.h"

#include "richtext/CodePages.h"
#include "richtext/RtfDocumentBuilder.h"
#include "richtext/RtfUnits.h"

#include <QImage>
#include <QTextDocument>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

namespace richtext {

namespace {

// Deeper groups than any writer produces are skipped whole, so nesting cannot grow the state stack.
constexpr std::size_t MaxDepth = 256;
// Longer control words are not looked up and act as unknown words.
constexpr std::size_t MaxWordLength = 32;
// Indents and paragraph spacing are clamped to 22 inches, at 1440 twips per inch.
constexpr int MaxIndent = 22 * 1440; // twips
constexpr int MaxListLevel = 8;

// What the current group's text and control words feed into.
enum class Dest : quint8
{
    Body,
    Skip,
    FontTable,
    ColourTable,
    Picture,
    Numbering,       // \pn: the old-style bullet or number of the paragraph
    NumberingText,   // \pntxtb
    ParagraphNumber, // \pntext: the number or bullet as text, for readers without \pn
    FieldInstruction,
    ListTable,
    ListDefinition,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
};

// What a control word does, found through the words() table.
enum class Word : quint8
{
    Unknown,
    // destinations
    Skip,
    Transparent, // content shows as body text
    FontTable,
    ColourTable,
    Picture,
    Numbering,
    NumberingText,
    ParagraphNumber,
    FieldInstruction,
    Field,
    ListTable,
    ListDefinition,
    ListLevel,
    LevelText,
    ListOverrideTable,
    ListOverride,
    Upr,
    Ud,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    Uc,
    U,
    Bin,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // character
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    Hidden,
    Font,
    FontSize,
    Colour,
    Background,
    Super,
    Sub,
    NoSuperSub,
    // paragraph
    Pard,
    Align,
    FirstIndent,
    LeftIndent,
    RightIndent,
    SpaceBefore,
    SpaceAfter,
    InTable,
    TableLevel,
    ListOverrideNumber,
    ListLevelNumber,
    NumberingBullet,
    NumberingBody,
    NumberingLevel,
    NumberingStyle,
    ListId,
    LevelFormat,
    // pictures
    PictureType,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    // body
    Par,
    Line,
    Tab,
    Cell,
    Row,
    Character,
    FootnoteNumber,
};

// One control word's meaning, together with the constant it carries.
struct WordInfo
{
    Word word;
    int value = 0; // the character, alignment, style or picture type the word stands for
};

// Unreadable marks picture formats that are recognised but not decoded, so such pictures are
// dropped.
enum PictureKind
{
    NoPicture,
    Png,
    Jpeg,
    Dib,
    Unreadable
};

// Built once on first use as a function-local static. The string_view keys refer to string
// literals, which live for the whole program.
const std::unordered_map<std::string_view, WordInfo>& words()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        // Groups whose content is not shown: metadata, headers and footers, footnotes, bookmarks
        // and similar.
        for (const char* name : {"stylesheet",   "info",         "header",     "headerl",
                                 "headerr",      "headerf",      "footer",     "footerl",
                                 "footerr",      "footerf",      "footnote",   "annotation",
                                 "xe",           "tc",           "txe",        "rxe",
                                 "bkmkstart",    "bkmkend",      "nonshppict", "objdata",

                                 "pntxta",       "listtext",     "listname",   "levelnumbers",
                                 "sp",           "shprslt",      "themedata",  "colorschememapping",
                                 "datastore",    "latentstyles", "rsidtbl",    "generator",
                                 "xmlnstbl",     "mmathPr",      "pgdsctbl",   "revtbl",
                                 "filetbl",      "author",       "operator",   "title",
                                 "subject",      "keywords",     "comment",    "doccomm",
                                 "company",      "template",     "userprops",  "docvar",
                                 "falt",         "panose",       "fname",      "do",
                                 "pnseclvl",     "private",      "atnid",      "atnauthor",
                                 "atrfstart",    "atrfend",      "fldtype",    "formfield",
                                 "datafield",    "picprop",      "blipuid",    "protusertbl",
                                 "wgrffmtfilter"})
            t.emplace(name, WordInfo{Word::Skip});
        // Wrapper groups whose content reads as ordinary body text.
        for (const char* name :
             {"shppict", "fldrslt", "result", "shp", "shpinst", "shptxt", "object", "nesttableprops"})
            t.emplace(name, WordInfo{Word::Transparent});
        // Every underline variant maps to a plain underline.
        for (const char* name :
             {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd", "ulthdash",
              "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(name, WordInfo{Word::Underline});
        const std::pair<const char*, WordInfo> rest[] = {
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColourTable}},
            {"pict", {Word::Picture}},
            {"pn", {Word::Numbering}},
            {"pntxtb", {Word::NumberingText}},
            {"pntext", {Word::ParagraphNumber}},
            {"fldinst", {Word::FieldInstruction}},
            {"field", {Word::Field}},
            {"listtable", {Word::ListTable}},
            {"list", {Word::ListDefinition}},
            {"listlevel", {Word::ListLevel}},
            {"leveltext", {Word::LevelText}},
            {"listoverridetable", {Word::ListOverrideTable}},
            {"listoverride", {Word::ListOverride}},
            {"upr", {Word::Upr}},
            {"ud", {Word::Ud}},
            {"ansi", {Word::Ansi}},
            {"mac", {Word::Mac}},
            {"pc", {Word::Pc}},
            {"pca", {Word::Pca}},
            {"ansicpg", {Word::AnsiCodePage}},
            {"uc", {Word::Uc}},
            {"u", {Word::U}},
            {"bin", {Word::Bin}},
            {"fcharset", {Word::FontCharset}},
            {"cpg", {Word::FontCodePage}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"plain", {Word::Plain}},
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ulnone", {Word::UnderlineNone}},
            {"strike", {Word::Strike}},
            {"striked", {Word::Strike}},
            {"v", {Word::Hidden}},
            {"f", {Word::Font}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::Colour}},
            {"cb", {Word::Background}},
            {"highlight", {Word::Background}},
            {"chcbpat", {Word::Background}},
            {"super", {Word::Super}},
            {"sub", {Word::Sub}},
            {"nosupersub", {Word::NoSuperSub}},
            {"pard", {Word::Pard}},
            {"ql", {Word::Align, Qt::AlignLeft}},
            {"qc", {Word::Align, Qt::AlignHCenter}},
            {"qr", {Word::Align, Qt::AlignRight}},
            {"qj", {Word::Align, Qt::AlignJustify}},
            {"qd", {Word::Align, Qt::AlignJustify}},
            {"fi", {Word::FirstIndent}},
            {"li", {Word::LeftIndent}},
            {"lin", {Word::LeftIndent}},
            {"ri", {Word::RightIndent}},
            {"rin", {Word::RightIndent}},
            {"sb", {Word::SpaceBefore}},
            {"sa", {Word::SpaceAfter}},
            {"intbl", {Word::InTable}},
            {"itap", {Word::TableLevel}},
            {"ls", {Word::ListOverrideNumber}},
            {"ilvl", {Word::ListLevelNumber}},
            {"pnlvlblt", {Word::NumberingBullet}},
            {"pnlvlbody", {Word::NumberingBody}},
            {"pnlvl", {Word::NumberingLevel}},
            {"pndec", {Word::NumberingStyle, QTextListFormat::ListDecimal}},
            {"pnucltr", {Word::NumberingStyle, QTextListFormat::ListUpperAlpha}},
            {"pnlcltr", {Word::NumberingStyle, QTextListFormat::ListLowerAlpha}},
            {"pnucrm", {Word::NumberingStyle, QTextListFormat::ListUpperRoman}},
            {"pnlcrm", {Word::NumberingStyle, QTextListFormat::ListLowerRoman}},
            {"listid", {Word::ListId}},
            {"levelnfc", {Word::LevelFormat}},
            {"levelnfcn", {Word::LevelFormat}},
            {"pngblip", {Word::PictureType, Png}},
            {"jpegblip", {Word::PictureType, Jpeg}},
            {"dibitmap", {Word::PictureType, Dib}},
            {"wbitmap", {Word::PictureType, Unreadable}},
            {"wmetafile", {Word::PictureType, Unreadable}},
            {"emfblip", {Word::PictureType, Unreadable}},
            {"macpict", {Word::PictureType, Unreadable}},
            {"pmmetafile", {Word::PictureType, Unreadable}},
            {"picw", {Word::PictureWidth}},
            {"pich", {Word::PictureHeight}},
            {"picwgoal", {Word::PictureGoalWidth}},
            {"pichgoal", {Word::PictureGoalHeight}},
            {"picscalex", {Word::PictureScaleX}},
            {"picscaley", {Word::PictureScaleY}},
            {"par", {Word::Par}},
            {"sect", {Word::Par}},
            {"page", {Word::Par}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"cell", {Word::Cell}},
            {"row", {Word::Row}},
            {"nestcell", {Word::Par}},
            {"nestrow", {Word::Par}},
            {"chftn", {Word::FootnoteNumber}},
            {"emdash", {Word::Character, 0x2014}},
            {"endash", {Word::Character, 0x2013}},
            {"bullet", {Word::Character, 0x2022}},
            {"lquote", {Word::Character, 0x2018}},
            {"rquote", {Word::Character, 0x2019}},
            {"ldblquote", {Word::Character, 0x201C}},
            {"rdblquote", {Word::Character, 0x201D}},
            {"emspace", {Word::Character, 0x2003}},
            {"enspace", {Word::Character, 0x2002}},
            {"qmspace", {Word::Character, 0x2005}},
            {"zwj", {Word::Character, 0x200D}},
            {"zwnj", {Word::Character, 0x200C}},
            {"zwbo", {Word::Character, 0x200B}},
        };
        // emplace keeps any entry already present, so a name is never replaced by a later one.
        for (const auto& [name, info] : rest)
            t.emplace(name, info);
        return t;
    }();
    return table;
}

// Bytes that end a run of plain text.
constexpr std::array<bool, 256> Special = [] {
    // Runs of plain text stop at braces, backslashes, line breaks and NUL bytes; run() skips the
    // last three.
    std::array<bool, 256> special{};
    for (const unsigned char c : {'{', '}', '\\', '\r', '\n', '\0'})
        special[c] = true;
    return special;
}();

// Returns -1 for any byte that is not a hex digit, which callers use to stop or to skip.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The bullet a list shows for the character its definition draws.
QTextListFormat::Style bulletStyle(const QString& text)
{
    // Scanned from the end, so the last visible character decides. Characters up to the space are
    // skipped, and empty or blank text gives a disc.
    for (auto it = text.crbegin(); it != text.crend(); ++it) {
        const char16_t c = it->unicode();
        if (c == u'o' || c == 0x25E6 || c == 0xF06F)
            return QTextListFormat::ListCircle;
        if (c == 0xA7 || c == 0xF0A7 || c == 0x25AA || c == 0x25A0 || c == 0xF06E)
            return QTextListFormat::ListSquare;
        if (c > u' ')
            return QTextListFormat::ListDisc;
    }
    return QTextListFormat::ListDisc;
}

// Level formats 1 to 4 map to Roman and alphabetic styles; every other value, 0 included, gives
// decimal.
QTextListFormat::Style numberStyle(int levelFormat)
{
    switch (levelFormat) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDecimal;
    }
}

// A device-independent bitmap as the \pict holds it (no file header) made into a BMP file.
QImage dibImage(const QByteArray& dib)
{
    // Fewer than 16 bytes cannot hold the header fields read below.
    if (dib.size() < 16)
        return {};
    const auto* data = reinterpret_cast<const uchar*>(dib.constData());
    // The DIB starts with its header size; a size below 12 or beyond the data is rejected.
    const quint32 headerSize = qFromLittleEndian<quint32>(data);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 palette = 0;
    // With a header of 40 or more bytes, the bit count is at offset 14, compression at 16 and the
    // colours used at 32. Palette entries take 4 bytes each, at most 256 of them. A smaller header
    // uses 3-byte entries.
    if (headerSize >= 40) {
        const quint16 bitCount = qFromLittleEndian<quint16>(data + 14);
        const quint32 compression = qFromLittleEndian<quint32>(data + 16);
        quint32 used = dib.size() >= 36 ? qFromLittleEndian<quint32>(data + 32) : 0;
        // No colour count given at 8 bits or fewer means a full palette: 8 bits gives 256 entries,
        // that is 1024 bytes.
        if (used == 0 && bitCount <= 8)
            used = 1u << bitCount;
        palette = std::min<quint32>(used, 256) * 4;
        // Compression 3 with a 40-byte header puts another 12 bytes between the header and the
        // pixels.
        if (compression == 3 && headerSize == 40)
            palette += 12;
    } else {
        const quint16 bitCount = qFromLittleEndian<quint16>(data + 10);
        palette = bitCount <= 8 ? (1u << bitCount) * 3 : 0;
    }
    // The 14-byte file header is "BM", then the total size at offset 2 and the pixel offset at 10.
    // With a 40-byte header and a 1024-byte palette the pixel offset is 14 + 40 + 1024 = 1078.
    QByteArray file(14, '\0');
    uchar* header = reinterpret_cast<uchar*>(file.data());
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), header + 2);
    qToLittleEndian<quint32>(14 + headerSize + palette, header + 10);
    file += dib;
    return QImage::fromData(file, "BMP");
}

// One run over one document's bytes. Header tables, group states and per-destination scratch state
// live here until run() returns.
class Parser
{
public:
    // m_tables is declared before m_builder, so it exists when the builder receives a reference to
    // it. The stack begins with one root state outside any group.
    Parser(const QByteArray& bytes, qsizetype start, QTextDocument& document)
        : m_begin(bytes.constData() + start), m_end(bytes.constData() + bytes.size()), m_builder(document, m_tables)
    {
        m_stack.reserve(64);
        m_stack.push_back(State());
    }

    void run();

private:
    // Copied into each new group at an opening brace, so formatting set inside a group ends at its
    // closing brace.
    struct State
    {
        RtfCharFormat chr;
        RtfParaFormat para;
        Dest dest = Dest::Body;
        Dest resume = Dest::Body; // where \ud inside \upr goes back to
        quint8 uc = 1;
        bool ownsDest = false; // this group set the destination
    };
    // hexHigh keeps the first digit of a byte's pair across separate text runs.
    struct Picture
    {
        PictureKind kind = NoPicture;
        QByteArray data;
        int hexHigh = -1;
        // Scale factors are percentages, 100 meaning unscaled.
        int width = 0, height = 0, goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
    };
    struct ListLevelDefinition
    {
        int format = 0;
        QString text;
    };

    State& top() { return m_stack.back(); }
    // Groups opened beyond MaxDepth count as skipped as well.
    bool skipping() const { return m_overflow > 0 || m_stack.back().dest == Dest::Skip; }
    bool consumeFallback()
    {
        if (m_fallback == 0)
            return false;
        --m_fallback;
        return true;
    }

    const char* controlWord(const char* p);
    void dispatch(const WordInfo& info, bool hasParam, int param, bool starred);
    void setDestination(Dest dest);
    void openGroup();
    void closeGroup();
    void endDestination(const State& state);
    void textBytes(const char* data, qsizetype size);
    void text(const QString& text);
    void flush();
    int codePage() const;
    void endParagraph(const State& state);
    // The list a paragraph ending now belongs to, and the identity that tells its lists apart.
    std::pair<QTextListFormat::Style, int> listOf(const RtfParaFormat& para);
    std::pair<QTextListFormat::Style, int> listDefinedFor(const RtfParaFormat& para) const;
    void commitFont();
    void commitColour();
    void finishPicture();
    void hexDigits(const char* data, qsizetype size);

    const char* m_begin;
    const char* m_end;
    RtfTables m_tables;
    RtfDocumentBuilder m_builder;
    CodePageDecoder m_decoder;
    std::vector<State> m_stack;
    // Groups opened past MaxDepth, counted only, never pushed.
    std::size_t m_overflow = 0;
    // Set when the document's group closes; everything after it is ignored.
    bool m_done = false;
    bool m_starred = false;    // the next word names an optional destination
    bool m_groupStart = false; // nothing but the brace yet in the current group
    int m_codePage = CodePages::Western;
    int m_fallback = 0; // bytes still to skip after \u
    int m_footnotes = 0;
    QByteArray m_pending; // 8-bit text not yet decoded

    // font table entry in progress
    int m_fontId = -1;
    RtfFont m_font;
    bool m_fontSymbolCharset = false;
    // colour table entry in progress
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSet = false;
    Picture m_picture;
    // \pn in progress and the group whose paragraph it numbers
    std::size_t m_numberingOwner = 0;
    bool m_numberingBullet = false;
    QTextListFormat::Style m_numberingStyle = QTextListFormat::ListStyleUndefined;
    QString m_numberingText;
    QString m_fieldInstruction;
    QString m_paragraphNumber;
    bool m_paragraphNumbered = false; // the paragraph in progress had a \pntext
    // list table in progress
    int m_listId = 0;
    std::vector<ListLevelDefinition> m_levels;
    ListLevelDefinition m_level;
    // Finished list definitions: the levels of each list id.
    std::unordered_map<int, std::vector<ListLevelDefinition>> m_lists;
    int m_overrideList = 0, m_overrideNumber = 0;
    std::unordered_map<int, int> m_overrides; // \ls number to list id
};

// Braces, backslashes and line breaks are handled one byte at a time. Every other byte belongs to
// a run that extends to the next special byte and is passed on as a whole.
void Parser::run()
{
    const char* p = m_begin;
    while (p < m_end && !m_done) {
        switch (*p) {
        case '{':
            ++p;
            openGroup();
            break;
        case '}':
            ++p;
            m_groupStart = false;
            closeGroup();
            break;
        case '\\':
            p = controlWord(p);
            m_groupStart = false;
            break;
        // Raw line breaks and NULs in RTF source are not text.
        case '\r':
        case '\n':
        case '\0':
            ++p;
            break;
        default: {
            const char* start = p;
            while (p < m_end && !Special[uchar(*p)])
                ++p;
            m_groupStart = false;
            textBytes(start, p - start);
        }
        }
    }
    // Input can end without the closing brace; the pending text and any unfinished paragraph are
    // still written. When the brace was seen, closeGroup has already written them.
    flush();
    if (!m_done && m_builder.hasText())
        endParagraph(top());
    m_builder.finish();
}

const char* Parser::controlWord(const char* p)
{
    ++p; // the backslash
    if (p >= m_end)
        return p;
    const char c = *p;
    if (!isLetter(c)) {
        ++p;
        if (c == '\'') {
            int value = 0, digits = 0;
            while (digits < 2 && p < m_end && hexValue(*p) >= 0)
                value = value * 16 + hexValue(*p++), ++digits;
            if (!consumeFallback() && digits > 0 && !skipping()) {
                const char byte = char(value);
                textBytes(&byte, 1);
            }
            return p;
        }
        // Pending text is decoded before the symbol changes anything, so it keeps the current
        // state's code page.
        flush();
        // \* counts only right after an opening brace; m_groupStart is cleared so a later \* in
        // the group has no effect.
        if (c == '*') {
            // Only a group's first word can name an optional destination.
            m_starred = std::exchange(m_groupStart, false);
            return p;
        }
        if (consumeFallback() || skipping())
            return p;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes are literal text bytes.
            textBytes(&c, 1);
            break;
        case '~':
            text(QString(QChar(0x00A0)));
            break;
        case '_':
            text(QString(QChar(0x2011)));
            break;
        case '\t':
            text(QStringLiteral("\t"));
            break;
        // A backslash before a line break acts as \par.
        case '\r':
        case '\n':
            if (top().dest == Dest::Body)
                endParagraph(top());
            break;
        default: // \- optional hyphen, \: index entry, \| formula: nothing to show
            break;
        }
        return p;
    }
    const char* nameStart = p;
    while (p < m_end && isLetter(*p))
        ++p;
    const std::string_view name(nameStart, std::size_t(p - nameStart));
    bool hasParam = false;
    qint64 value = 0;
    bool negative = false;
    // A minus counts only when a digit follows, so in "\li-x" the minus is left as text.
    if (p + 1 < m_end && *p == '-' && isDigit(p[1])) {
        negative = true;
        ++p;
    }
    // Digits past a 12-digit value are read but no longer added, which avoids overflow. The result
    // is then clamped to the int range: \fs99999999999999 becomes 2147483647, which FontSize
    // clamps to 3276.
    while (p < m_end && isDigit(*p)) {
        hasParam = true;
        if (value < 100000000000LL)
            value = value * 10 + (*p - '0');
        ++p;
    }
    // One space after a word is its delimiter and is not text.
    if (p < m_end && *p == ' ')
        ++p;
    value = std::clamp<qint64>(negative ? -value : value, -2147483647LL, 2147483647LL);
    const bool starred = std::exchange(m_starred, false);
    WordInfo info{Word::Unknown};
    if (name.size() <= MaxWordLength) {
        const auto found = words().find(name);
        if (found != words().end())
            info = found->second;
    }
    flush();
    // \bin's count is clamped to the bytes left. Only a picture keeps the raw bytes; every other
    // destination jumps over them. The whole \bin counts as one fallback character.
    if (info.word == Word::Bin) {
        // Raw bytes follow; they never count as RTF, whatever they hold.
        const qint64 count = hasParam ? std::clamp<qint64>(value, 0, m_end - p) : 0;
        if (!skipping() && top().dest == Dest::Picture)
            m_picture.data.append(p, qsizetype(count));
        consumeFallback();
        return p + count;
    }
    dispatch(info, hasParam, int(value), starred);
    return p;
}

// ownsDest marks the group that set the destination, so only its closing calls endDestination.
void Parser::setDestination(Dest dest)
{
    top().dest = dest;
    top().ownsDest = true;
}

void Parser::dispatch(const WordInfo& info, bool hasParam, int param, bool starred)
{
    if (skipping()) {
        if (info.word == Word::Ud && m_overflow == 0)
            top().dest = top().resume;
        return;
    }
    if (info.word == Word::U) {
        const int code = param < 0 ? param + 65536 : param;
        QString character;
        if (code > 0xFFFF && code <= 0x10FFFF)
            character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        else if (code > 0 && code <= 0xFFFF)
            character = QChar(char16_t(code));
        if (!consumeFallback())
            text(character);
        m_fallback = top().uc;
        return;
    }
    // Any other control word inside a fallback also counts as one skipped character.
    if (consumeFallback())
        return;
    State& state = top();
    RtfCharFormat& chr = state.chr;
    RtfParaFormat& para = state.para;
    // Toggles are on without a parameter or with a nonzero one: \b sets bold, \b0 clears it.
    const bool on = !hasParam || param != 0;
    const bool body = state.dest == Dest::Body;
    switch (info.word) {
    case Word::Unknown:
        // An unknown word after \* skips its whole group; an unknown plain word is ignored.
        if (starred)
            setDestination(Dest::Skip);
        break;
    case Word::Skip:
        setDestination(Dest::Skip);
        break;
    case Word::Transparent:
    case Word::Ud:
        break;
    case Word::Field:
        // A new field starts with no instruction, so an earlier field's link cannot carry over.
        m_fieldInstruction.clear();
        break;
    case Word::FontTable:
        setDestination(Dest::FontTable);
        break;
    case Word::ColourTable:
        setDestination(Dest::ColourTable);
        // Each colour table starts with no colour under way.
        m_colourSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case Word::Picture:
        setDestination(Dest::Picture);
        m_picture = Picture();
        break;
    case Word::Numbering:
        setDestination(Dest::Numbering);
        // \pn has opened its own group, so the paragraph it numbers belongs to the group below it
        // on the stack.
        m_numberingOwner = m_stack.size() >= 2 ? m_stack.size() - 2 : 0;
        m_numberingBullet = false;
        m_numberingStyle = QTextListFormat::ListStyleUndefined;
        m_numberingText.clear();
        break;
    case Word::NumberingText:
        // \pntxtb counts only inside \pn; anywhere else its group is skipped.
        if (state.dest == Dest::Numbering)
            setDestination(Dest::NumberingText);
        else
            setDestination(Dest::Skip);
        break;
    case Word::ParagraphNumber:
        setDestination(Dest::ParagraphNumber);
        m_paragraphNumber.clear();
        break;
    case Word::FieldInstruction:
        setDestination(Dest::FieldInstruction);
        m_fieldInstruction.clear();
        break;
    case Word::ListTable:
        setDestination(Dest::ListTable);
        break;
    case Word::ListDefinition:
        // List definitions are read only inside \listtable, and list levels only inside a
        // definition; elsewhere the word changes nothing.
        if (state.dest == Dest::ListTable) {
            setDestination(Dest::ListDefinition);
            m_listId = 0;
            m_levels.clear();
        }
        break;
    case Word::ListLevel:
        if (state.dest == Dest::ListDefinition) {
            setDestination(Dest::ListLevel);
            m_level = ListLevelDefinition();
        }
        break;
    case Word::LevelText:
        if (state.dest == Dest::ListLevel)
            setDestination(Dest::LevelText);
        else
            setDestination(Dest::Skip);
        break;
    case Word::ListOverrideTable:
        setDestination(Dest::ListOverrideTable);
        break;
    case Word::ListOverride:
        if (state.dest == Dest::ListOverrideTable) {
            setDestination(Dest::ListOverride);
            m_overrideList = m_overrideNumber = 0;
        }
        break;
    case Word::Upr:
        state.resume = state.dest;
        setDestination(Dest::Skip);
        break;
    case Word::Ansi:
        m_codePage = CodePages::Western;
        break;
    case Word::Mac:
        m_codePage = 10000;
        break;
    case Word::Pc:
        m_codePage = 437;
        break;
    case Word::Pca:
        m_codePage = 850;
        break;
    case Word::AnsiCodePage:
        // Only a positive parameter below 100000 changes the document's code page.
        if (param > 0 && param < 100000)
            m_codePage = param;
        break;
    case Word::Uc:
        // The fallback count is limited to 0..8 bytes.
        state.uc = quint8(std::clamp(param, 0, 8));
        break;
    case Word::FontCharset:
        // A charset gives a code page only if no \cpg came first, so \cpg always wins. Parameter 2
        // is noted for commitFont's Symbol check.
        if (state.dest == Dest::FontTable && m_font.codePage == 0)
            m_font.codePage = CodePages::forCharset(param);
        if (state.dest == Dest::FontTable)
            m_fontSymbolCharset = param == 2;
        break;
    case Word::FontCodePage:
        if (state.dest == Dest::FontTable && param > 0 && param < 100000)
            m_font.codePage = param;
        break;
    case Word::Red:
    case Word::Green:
    case Word::Blue:
        (info.word == Word::Red ? m_red : info.word == Word::Green ? m_green : m_blue) = std::clamp(param, 0, 255);
        m_colourSet = true;
        break;
    case Word::Font:
        // In the font table \f starts a new entry and commits the previous one; elsewhere it picks
        // the text's font.
        if (state.dest == Dest::FontTable) {
            commitFont();
            m_fontId = param;
        } else {
            chr.font = param;
        }
        break;
    case Word::Plain:
        // \plain resets the character format only; the paragraph format stays.
        chr = RtfCharFormat();
        break;
    case Word::Bold:
        chr.bold = on;
        break;
    case Word::Italic:
        chr.italic = on;
        break;
    case Word::Underline:
        chr.underline = on;
        break;
    case Word::UnderlineNone:
        chr.underline = false;
        break;
    case Word::Strike:
        chr.strike = on;
        break;
    case Word::Hidden:
        chr.hidden = on;
        break;
    case Word::FontSize:
        // \fs without a number gives 24 half-points, 12 pt. The clamp at 3276 half-points is 1638
        // pt.
        chr.halfPoints = hasParam ? std::clamp(param, 0, 3276) : 24;
        break;
    case Word::Colour:
        chr.colour = std::clamp(param, 0, 65535);
        break;
    case Word::Background:
        chr.background = std::clamp(param, 0, 65535);
        break;
    case Word::Super:
        chr.vertical = 1;
        break;
    case Word::Sub:
        chr.vertical = 2;
        break;
    case Word::NoSuperSub:
        chr.vertical = 0;
        break;
    case Word::Pard:
        // \pard also forgets any \pntext read for the paragraph.
        para = RtfParaFormat();
        m_paragraphNumbered = false;
        break;
    case Word::Align:
        para.alignment = Qt::Alignment(info.value);
        break;
    case Word::FirstIndent:
        para.firstIndent = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Word::LeftIndent:
        para.leftIndent = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Word::RightIndent:
        para.rightIndent = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Word::SpaceBefore:
        para.spaceBefore = std::clamp(param, 0, MaxIndent);
        break;
    case Word::SpaceAfter:
        para.spaceAfter = std::clamp(param, 0, MaxIndent);
        break;
    case Word::InTable:
        para.inTable = true;
        break;
    case Word::TableLevel:
        // \itap0 takes the paragraph out of a table; any higher level keeps it in one.
        para.inTable = param > 0;
        break;
    case Word::ListOverrideNumber:
        // Inside a list override \ls numbers the override; in the body it selects the override for
        // the paragraph.
        if (state.dest == Dest::ListOverride)
            m_overrideNumber = param;
        else
            para.listOverride = std::max(param, 0);
        break;
    case Word::ListLevelNumber:
        para.listLevel = std::clamp(param, 0, MaxListLevel);
        break;
    case Word::NumberingBullet:
        m_numberingBullet = true;
        break;
    case Word::NumberingBody:
        break;
    case Word::NumberingLevel:
        // \pnlvl is 1-based, so \pnlvl1 is level 0. It is written into the state of the
        // paragraph's group, which closing \pn's group does not undo.
        if (state.dest == Dest::Numbering && m_numberingOwner < m_stack.size())
            m_stack[m_numberingOwner].para.listLevel = std::clamp(param - 1, 0, MaxListLevel);
        break;
    case Word::NumberingStyle:
        m_numberingStyle = QTextListFormat::Style(info.value);
        break;
    case Word::ListId:
        if (state.dest == Dest::ListDefinition)
            m_listId = param;
        else if (state.dest == Dest::ListOverride)
            m_overrideList = param;
        break;
    case Word::LevelFormat:
        if (state.dest == Dest::ListLevel)
            m_level.format = param;
        break;
    case Word::PictureType:
        m_picture.kind = PictureKind(info.value);
        break;
    case Word::PictureWidth:
        m_picture.width = param;
        break;
    case Word::PictureHeight:
        m_picture.height = param;
        break;
    case Word::PictureGoalWidth:
        m_picture.goalWidth = param;
        break;
    case Word::PictureGoalHeight:
        m_picture.goalHeight = param;
        break;
    case Word::PictureScaleX:
        m_picture.scaleX = param;
        break;
    case Word::PictureScaleY:
        m_picture.scaleY = param;
        break;
    case Word::Par:
        // Also reached by \sect, \page, \nestcell and \nestrow, which all end a paragraph.
        if (body)
            endParagraph(state);
        break;
    case Word::Line:
        if (body)
            text(QString(QChar::LineSeparator));
        break;
    case Word::Tab:
        text(QStringLiteral("\t"));
        break;
    case Word::Cell:
        if (body) {
            // The cell's last paragraph is passed on together with its list.
            const auto [style, identity] = listOf(para);
            m_builder.endCell(para, style, identity);
        }
        break;
    case Word::Row:
        if (body)
            m_builder.endRow();
        break;
    case Word::Character:
        text(QString(QChar(char16_t(info.value))));
        break;
    case Word::FootnoteNumber:
        // The reference mark in the text; the footnote itself is not shown.
        if (body)
            text(QString::number(++m_footnotes));
        break;
    case Word::U:
    case Word::Bin:
        break;
    }
}

void Parser::openGroup()
{
    flush();
    m_fallback = 0;
    m_groupStart = true;
    if (m_overflow > 0 || m_stack.size() >= MaxDepth) {
        ++m_overflow;
        return;
    }
    // The new group inherits everything except ownership of the destination.
    State state = top();
    state.ownsDest = false;
    m_stack.push_back(state);
}

void Parser::closeGroup()
{
    flush();
    m_fallback = 0;
    m_starred = false;
    // Groups past MaxDepth unwind by count before any real group is popped.
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    // A closing brace at the root ends the parse.
    if (m_stack.size() <= 1) {
        m_done = true;
        return;
    }
    // A font table whose last entry has no ';' still commits that entry.
    if (top().dest == Dest::FontTable)
        commitFont();
    // A stack size of 2 means the document's own group is closing.
    if (m_stack.size() == 2) {
        // The document's own group: what follows it is not part of it.
        if (m_builder.hasText())
            endParagraph(top());
        m_done = true;
    }
    // The state is copied before the pop because endDestination writes into the parent, which is
    // then top().
    const State closed = top();
    m_stack.pop_back();
    if (closed.ownsDest)
        endDestination(closed);
}

// Runs after the pop, so top() is the parent group, which can receive a link or a numbering style.
void Parser::endDestination(const State& closed)
{
    switch (closed.dest) {
    case Dest::Picture:
        // A picture is placed only when its parent is body text; pictures inside any other
        // destination are dropped.
        if (top().dest == Dest::Body && m_overflow == 0)
            finishPicture();
        break;
    case Dest::Numbering:
        if (m_numberingOwner < m_stack.size()) {
            QTextListFormat::Style style = m_numberingStyle;
            // A bullet flag, or a number text with no style, gives a bullet chosen from the text.
            // No style and no text gives decimal.
            if (m_numberingBullet || (style == QTextListFormat::ListStyleUndefined && !m_numberingText.isEmpty()))
                style = bulletStyle(m_numberingText);
            else if (style == QTextListFormat::ListStyleUndefined)
                style = QTextListFormat::ListDecimal;
            m_stack[m_numberingOwner].para.bulletStyle = style;
        }
        break;
    case Dest::ParagraphNumber:
        m_paragraphNumbered = !m_paragraphNumber.trimmed().isEmpty();
        break;
    case Dest::FieldInstruction: {
        // The result that follows in the same field shows the link.
        const QString instruction = m_fieldInstruction.trimmed();
        // A quoted target runs to the next quote: HYPERLINK "a b" \o x gives "a b". An unquoted
        // target runs to the first space. Nine is the length of "HYPERLINK". The target's 1-based
        // index goes into the parent group's format, so the field result's text becomes the link.
        if (instruction.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
            QString target = instruction.mid(9).trimmed();
            if (target.startsWith(u'"'))
                target = target.mid(1).section(u'"', 0, 0);
            else
                target = target.section(u' ', 0, 0);
            target.removeIf([](QChar c) {
                return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
            });
            if (!target.isEmpty()) {
                m_tables.links.push_back(target);
                top().chr.link = int(m_tables.links.size());
            }
        }
        break;
    }
    case Dest::LevelText:
        // The first character counts the ones that follow; a semicolon ends the text.
        m_level.text = m_numberingText.mid(1);
        if (m_level.text.endsWith(u';'))
            m_level.text.chop(1);
        m_numberingText.clear();
        break;
    case Dest::ListLevel:
        m_levels.push_back(m_level);
        break;
    case Dest::ListDefinition:
        // A repeated list id replaces the earlier definition.
        m_lists[m_listId] = std::move(m_levels);
        m_levels.clear();
        break;
    case Dest::ListOverride:
        // Maps the \ls number used by paragraphs to the list id it overrides.
        m_overrides[m_overrideNumber] = m_overrideList;
        break;
    default:
        break;
    }
}

void Parser::textBytes(const char* data, qsizetype size)
{
    if (m_fallback > 0) {
        const qsizetype skipped = std::min<qsizetype>(m_fallback, size);
        m_fallback -= int(skipped);
        data += skipped;
        size -= skipped;
    }
    if (size <= 0 || m_overflow > 0)
        return;
    switch (top().dest) {
    case Dest::Body:
    case Dest::FontTable:
    case Dest::NumberingText:
    case Dest::ParagraphNumber:
    case Dest::FieldInstruction:
    case Dest::LevelText:
        m_pending.append(data, size);
        break;
    // In the colour table only ';' matters, and each one commits an entry. A leading ';' makes
    // entry 0 automatic.
    case Dest::ColourTable:
        for (qsizetype i = 0; i < size; ++i) {
            if (data[i] == ';')
                commitColour();
        }
        break;
    // Picture data arrives as hex text; the digits are packed into bytes.
    case Dest::Picture:
        hexDigits(data, size);
        break;
    default:
        break;
    }
}

// In the font table the entry's own code page applies. In the body the current font's code page
// applies if it has one, and otherwise the document's.
int Parser::codePage() const
{
    const State& state = m_stack.back();
    if (state.dest == Dest::FontTable)
        return m_font.codePage > 0 ? m_font.codePage : m_codePage;
    if (state.chr.font >= 0) {
        const auto font = m_tables.fonts.find(state.chr.font);
        if (font != m_tables.fonts.end() && font->second.codePage != 0)
            return font->second.codePage;
    }
    return m_codePage;
}

// Decodes all pending 8-bit bytes at once with the current code page, then routes the result like
// any other text.
void Parser::flush()
{
    if (m_pending.isEmpty())
        return;
    QString decoded;
    m_decoder.append(codePage(), m_pending.constData(), m_pending.size(), decoded);
    m_pending.clear();
    text(decoded);
}

// Routes decoded text to whatever the current destination collects; every other destination drops
// it.
void Parser::text(const QString& text)
{
    if (m_overflow > 0)
        return;
    State& state = top();
    switch (state.dest) {
    case Dest::Body:
        m_builder.text(text, state.chr);
        break;
    case Dest::FontTable:
        // Font names end at ';', which commits the entry; every other character adds to the
        // family.
        for (const QChar c : text) {
            if (c == u';')
                commitFont();
            else
                m_font.family += c;
        }
        break;
    case Dest::NumberingText:
    case Dest::LevelText:
        m_numberingText += text;
        break;
    case Dest::FieldInstruction:
        m_fieldInstruction += text;
        break;
    case Dest::ParagraphNumber:
        m_paragraphNumber += text;
        break;
    default:
        break;
    }
}

// The paragraph's \pntext flag is used up here, so it applies to one paragraph only. Lists from
// \pn or \pntext get identity -1.
std::pair<QTextListFormat::Style, int> Parser::listOf(const RtfParaFormat& para)
{
    auto list = listDefinedFor(para);
    // A writer that gives the bullet or number only as text still made a list item.
    if (list.first == QTextListFormat::ListStyleUndefined && m_paragraphNumbered) {
        // A number text containing digits gives a decimal list; anything else gives a bullet
        // chosen from the text.
        const bool digits =
            std::any_of(m_paragraphNumber.cbegin(), m_paragraphNumber.cend(), [](QChar c) { return c.isDigit(); });
        list = {digits ? QTextListFormat::ListDecimal : bulletStyle(m_paragraphNumber), -1};
    }
    m_paragraphNumbered = false;
    return list;
}

std::pair<QTextListFormat::Style, int> Parser::listDefinedFor(const RtfParaFormat& para) const
{
    // \ls resolves through its override to a list id and then to that list's level, with the level
    // index clamped to the last one defined. An unknown override or list still makes a disc list.
    if (para.listOverride > 0) {
        const auto override = m_overrides.find(para.listOverride);
        const auto list = override == m_overrides.end() ? m_lists.end() : m_lists.find(override->second);
        if (list == m_lists.end() || list->second.empty())
            return {QTextListFormat::ListDisc, para.listOverride};
        const auto& level = list->second[std::min<std::size_t>(std::size_t(para.listLevel), list->second.size() - 1)];
        // Level format 255 gives no list, and 23 takes a bullet from the level text. The override
        // number is the identity, so paragraphs under different \ls numbers form separate lists.
        if (level.format == 255)
            return {QTextListFormat::ListStyleUndefined, 0};
        if (level.format == 23)
            return {bulletStyle(level.text), para.listOverride};
        return {numberStyle(level.format), para.listOverride};
    }
    return {para.bulletStyle, -1};
}

// Pending text is flushed first so it belongs to the paragraph that is ending.
void Parser::endParagraph(const State& state)
{
    flush();
    const auto [style, identity] = listOf(state.para);
    m_builder.endParagraph(state.para, style, identity);
}

void Parser::commitFont()
{
    // An entry is stored only once a \f number was read. Control characters and surrounding spaces
    // are removed from the name. A font named Symbol with the charset noted by FontCharset gets
    // CodePages::Symbol.
    if (m_fontId >= 0) {
        QString family = m_font.family;
        family.removeIf([](QChar c) { return c.unicode() < 0x20; });
        family = family.trimmed();
        const bool symbol = m_fontSymbolCharset && family.compare(u"Symbol", Qt::CaseInsensitive) == 0;
        m_tables.fonts[m_fontId] = RtfFont{family, symbol ? CodePages::Symbol : m_font.codePage};
    }
    // The in-progress state is reset whether or not anything was stored.
    m_fontSymbolCharset = false;
    m_fontId = -1;
    m_font = RtfFont();
}

// Each ';' adds one entry, so indexes follow position: {\colortbl;\red255\green0\blue0;} gives
// entry 0 automatic and entry 1 red.
void Parser::commitColour()
{
    if (m_colourSet)
        m_tables.colours.emplace_back(QColor(m_red, m_green, m_blue));
    else
        m_tables.colours.emplace_back(std::nullopt);
    m_colourSet = false;
    m_red = m_green = m_blue = 0;
}

void Parser::hexDigits(const char* data, qsizetype size)
{
    // Non-hex bytes such as spaces and line breaks are skipped, and pairs may straddle calls: "8"
    // then "9" gives the byte 0x89.
    for (qsizetype i = 0; i < size; ++i) {
        const int value = hexValue(data[i]);
        if (value < 0)
            continue;
        if (m_picture.hexHigh < 0) {
            m_picture.hexHigh = value;
        } else {
            m_picture.data.append(char(m_picture.hexHigh * 16 + value));
            m_picture.hexHigh = -1;
        }
    }
}

void Parser::finishPicture()
{
    QImage image;
    // Kinds without a decoder, and data that fails to decode, give a null image, and the picture
    // is dropped.
    switch (m_picture.kind) {
    case Png:
        image = QImage::fromData(m_picture.data, "PNG");
        break;
    case Jpeg:
        image = QImage::fromData(m_picture.data, "JPEG");
        break;
    case Dib:
        image = dibImage(m_picture.data);
        break;
    default:
        break;
    }
    // The raw data is freed whether or not the picture is shown.
    m_picture.data.clear();
    if (image.isNull())
        return;
    // Goal sizes are twips; without them the picture keeps its own size.
    const double width = m_picture.goalWidth > 0 ? m_picture.goalWidth / RtfUnits::TwipsPerUnit : image.width();
    const double height = m_picture.goalHeight > 0 ? m_picture.goalHeight / RtfUnits::TwipsPerUnit : image.height();
    // Percentages outside 1..10000 count as 100, and \picscalex50 halves the width.
    const auto scale = [](int percent) { return percent > 0 && percent <= 10000 ? percent / 100.0 : 1.0; };
    m_builder.image(image, QSizeF(width * scale(m_picture.scaleX), height * scale(m_picture.scaleY)));
}

} // namespace

namespace {

// Where the document's group opens, or -1 when the bytes are not RTF.
qsizetype rtfStart(const QByteArray& bytes)
{
    // A UTF-8 byte-order mark and leading whitespace are allowed before "{\rtf".
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size() &&
           (bytes[start] == ' ' || bytes[start] == '\t' || bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    return QByteArrayView(bytes).sliced(start).startsWith("{\\rtf") ? start : -1;
}

} // namespace

bool isRtf(const QByteArray& bytes)
{
    return rtfStart(bytes) >= 0;
}

// Bytes that are not RTF leave the document unchanged.
void parseRtf(const QByteArray& bytes, QTextDocument& document)
{
    const qsizetype start = rtfStart(bytes);
    if (start >= 0)
        Parser(bytes, start, document).run();
}

} // namespace richtext
