#include "base/JsonText.h"

#include <QJsonParseError>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Deeper text is refused by the parser itself (its limit is 1024), so the scan may stop there.
constexpr std::size_t kMaxDepth = 1100;
// Objects with more keys than this are checked through a hash set instead of a linear search.
constexpr std::size_t kLinearKeys = 16;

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

// Appends one character as UTF-8.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

// A key with escapes, decoded into the UTF-16 units the parser stores and written as UTF-8, so it
// compares equal to every other spelling of the same key. False only where the parser refuses
// the escape itself (\u without four hex digits); any other escaped byte the parser takes as
// that character, and a byte above 0x7f (read as a negative char) as the two units D7BF and
// DF00 + byte. The parser compares a key holding escapes with one without through UTF-8, where a
// lone surrogate reads as U+FFFD, so a lone surrogate is written as U+FFFD here too: two keys
// that differ only in lone surrogates count as one, which refuses texts no peer of ours sends.
bool decodeKey(const char *begin, const char *end, std::string &out)
{
    std::u16string units;
    units.reserve(std::size_t(end - begin));
    const char *run = begin;
    const auto flushRun = [&units](const char *from, const char *to) {
        if (from == to)
            return;
        const QString text = QString::fromUtf8(from, int(to - from));
        units.append(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    };
    const char *p = begin;
    while (p < end) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        flushRun(run, p);
        if (++p >= end)
            return false;
        const unsigned char escaped = static_cast<unsigned char>(*p);
        switch (escaped) {
        case 'b':
            units += u'\b';
            break;
        case 'f':
            units += u'\f';
            break;
        case 'n':
            units += u'\n';
            break;
        case 'r':
            units += u'\r';
            break;
        case 't':
            units += u'\t';
            break;
        case 'u': {
            if (end - p < 5)
                return false;
            char16_t value = 0;
            for (int k = 1; k <= 4; ++k) {
                const int digit = hexValue(p[k]);
                if (digit < 0)
                    return false;
                value = char16_t(value * 16 + digit);
            }
            units += value;
            p += 4;
            break;
        }
        default:
            if (escaped < 0x80) {
                units += char16_t(escaped);
            } else {
                units += char16_t(0xd7bf);
                units += char16_t(0xdf00 + escaped);
            }
            break;
        }
        run = ++p;
    }
    flushRun(run, end);
    out.clear();
    out.reserve(units.size() * 3);
    for (std::size_t k = 0; k < units.size(); ++k) {
        char32_t c = units[k];
        if (c >= 0xd800 && c < 0xdc00 && k + 1 < units.size() && units[k + 1] >= 0xdc00 &&
            units[k + 1] < 0xe000)
            c = 0x10000 + ((c - 0xd800) << 10) + (units[++k] - 0xdc00);
        else if (c >= 0xd800 && c < 0xe000)
            c = 0xfffd;
        appendUtf8(out, c);
    }
    return true;
}

struct Frame
{
    bool object = false;
    bool expectKey = false;
    std::vector<std::string_view> keys;
    std::unordered_set<std::string_view> index;

    // Adds the key; false when the object holds it already.
    bool add(std::string_view key)
    {
        if (keys.size() < kLinearKeys) {
            for (std::string_view k : keys)
                if (k == key)
                    return false;
            keys.push_back(key);
            if (keys.size() == kLinearKeys)
                index.insert(keys.begin(), keys.end());
            return true;
        }
        return index.insert(key).second;
    }
};

} // namespace

namespace JsonText {

bool hasRepeatedKey(const QByteArray &text, QString *key, qsizetype *offset)
{
    const char *const data = text.constData();
    const qsizetype size = text.size();
    // Frames stay allocated when their container ends, so the next one at that depth re-uses them.
    std::vector<Frame> frames;
    std::size_t depth = 0;
    std::deque<std::string> decoded; // keeps decoded keys at stable addresses
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        switch (c) {
        case '{':
        case '[': {
            if (depth >= kMaxDepth)
                return false;
            if (depth == frames.size())
                frames.emplace_back();
            Frame &frame = frames[depth++];
            frame.object = c == '{';
            frame.expectKey = frame.object;
            frame.keys.clear();
            // A fresh set: clearing a large one would cost its whole bucket array every time.
            if (!frame.index.empty())
                std::unordered_set<std::string_view>().swap(frame.index);
            break;
        }
        case '}':
        case ']':
            if (depth == 0)
                return false;
            --depth;
            break;
        case ',':
            if (depth > 0 && frames[depth - 1].object)
                frames[depth - 1].expectKey = true;
            break;
        case '"': {
            const qsizetype start = i + 1;
            bool escaped = false;
            qsizetype j = start;
            for (; j < size; ++j) {
                if (data[j] == '\\') {
                    escaped = true;
                    ++j;
                } else if (data[j] == '"') {
                    break;
                }
            }
            if (j >= size)
                return false; // unterminated: the parser stops here too
            if (depth > 0 && frames[depth - 1].object && frames[depth - 1].expectKey) {
                Frame &frame = frames[depth - 1];
                frame.expectKey = false;
                std::string_view name(data + start, std::size_t(j - start));
                if (escaped) {
                    decoded.emplace_back();
                    if (!decodeKey(data + start, data + j, decoded.back()))
                        return false;
                    name = decoded.back();
                }
                if (!frame.add(name)) {
                    if (key)
                        *key = QString::fromUtf8(name.data(), int(name.size()));
                    if (offset)
                        *offset = start - 1;
                    return true;
                }
            }
            i = j;
            break;
        }
        default:
            break;
        }
    }
    return false;
}

QJsonDocument parse(const QByteArray &text, QString *error)
{
    QString repeated;
    qsizetype at = 0;
    if (hasRepeatedKey(text, &repeated, &at)) {
        if (error)
            *error = QStringLiteral("the key \"%1\" is repeated at offset %2").arg(repeated.left(64)).arg(at);
        return QJsonDocument();
    }
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (error)
        *error = parseError.error == QJsonParseError::NoError ? QString() : parseError.errorString();
    return document;
}

} // namespace JsonText
