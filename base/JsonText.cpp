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

// A key with escapes, decoded the way the parser reads it (each \uXXXX is one UTF-16 unit) and
// written as UTF-8, so it compares equal to the same key written without escapes. False for an
// escape the parser would refuse.
bool decodeKey(const char *begin, const char *end, std::string &out)
{
    QString units;
    const char *run = begin;
    const char *p = begin;
    while (p < end) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        units += QString::fromUtf8(run, int(p - run));
        if (++p >= end)
            return false;
        switch (*p) {
        case '"':
        case '\\':
        case '/':
            units += QLatin1Char(*p);
            break;
        case 'b':
            units += QLatin1Char('\b');
            break;
        case 'f':
            units += QLatin1Char('\f');
            break;
        case 'n':
            units += QLatin1Char('\n');
            break;
        case 'r':
            units += QLatin1Char('\r');
            break;
        case 't':
            units += QLatin1Char('\t');
            break;
        case 'u': {
            if (end - p < 5)
                return false;
            int value = 0;
            for (int k = 1; k <= 4; ++k) {
                const int digit = hexValue(p[k]);
                if (digit < 0)
                    return false;
                value = value * 16 + digit;
            }
            units += QChar(ushort(value));
            p += 4;
            break;
        }
        default:
            return false;
        }
        run = ++p;
    }
    units += QString::fromUtf8(run, int(end - run));
    const QByteArray utf8 = units.toUtf8();
    out.assign(utf8.constData(), std::size_t(utf8.size()));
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
