/*
 * Parses a statement page into a tree of Node values with QXmlStreamReader and pulls out its
 * figure boxes for tests. read walks every token, keeps the DTD text and builds the root element
 * through the recursive readElement, which stores each element's attributes in order, all the text
 * inside it, its children and whether it was written self-closing. tableRows follows the first
 * body, then its first div and its first table, down to the tr rows. boxesOf picks the boxes out
 * of those rows, and boxValue looks one up by caption. Each step uses value(0), which yields an
 * empty Node when an element is absent, so a page of a different shape gives no rows instead of
 * failing.
 */
#include "tests/StatementPage.h"

#include <QXmlStreamReader>

namespace StatementPage {

// Returns the value of the first attribute with this name. An absent attribute returns an empty
// QString, the same as an attribute whose value is empty.
QString Node::attribute(const QString &key) const
{
    for (const auto &a : attributes)
        if (a.first == key)
            return a.second;
    return QString();
}

QStringList Node::attributeNames() const
{
    QStringList names;
    for (const auto &a : attributes)
        names << a.first;
    return names;
}

// Searches only the direct children, not deeper descendants, and keeps document order.
QList<Node> Node::all(const QString &element) const
{
    QList<Node> found;
    for (const Node &child : children)
        if (child.name == element)
            found << child;
    return found;
}

// Takes every child whatever its name, so th and td cells of a row both count, each with its
// nested text included.
QStringList Node::cellTexts() const
{
    QStringList texts;
    for (const Node &cell : children)
        texts << cell.text;
    return texts;
}

namespace {

// Expects the reader to be on a start element. Each recursive call consumes tokens up to its own
// end element, so when it returns, the loop here carries on inside the parent.
Node readElement(QXmlStreamReader &reader)
{
    Node node;
    node.name = reader.qualifiedName().toString();
    for (const QXmlStreamAttribute &a : reader.attributes())
        node.attributes.append({a.qualifiedName().toString(), a.value().toString()});
    // The offset taken right after the start tag lets the end tag show whether anything lay
    // between the two.
    const qint64 start = reader.characterOffset();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const Node child = readElement(reader);
            // The child's text is appended as well, so for <td>1<b>2</b>3</td> the td's text reads
            // "123".
            node.text += child.text;
            node.children.append(child);
        } else if (reader.isCharacters()) {
            node.text += reader.text();
        } else if (reader.isEndElement()) {
            // The reader reports <x/> with no characters between start and end.
            node.shortForm = reader.characterOffset() == start;
            break;
        }
    }
    return node;
}

} // namespace

Page read(const QByteArray &bytes)
{
    Page page;
    QXmlStreamReader reader(bytes);
    // Without namespace processing, names keep any prefix as written, and qualifiedName returns
    // them whole.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            page.doctype = reader.text().toString();
        else if (reader.isStartElement())
            page.root = readElement(reader);
    }
    // A parse error ends the loop through atEnd, and the position reported is where the reader
    // stopped.
    if (reader.hasError())
        page.error = QStringLiteral("%1 at line %2 column %3")
                         .arg(reader.errorString())
                         .arg(reader.lineNumber())
                         .arg(reader.columnNumber());
    return page;
}

QList<Node> tableRows(const Page &page)
{
    const Node body = page.root.all(QStringLiteral("body")).value(0);
    const Node div = body.all(QStringLiteral("div")).value(0);
    return div.all(QStringLiteral("table")).value(0).all(QStringLiteral("tr"));
}

QList<Box> boxesOf(const QList<Node> &rows)
{
    QList<Box> boxes;
    for (const Node &row : rows) {
        for (const Node &cell : row.all(QStringLiteral("td"))) {
            // Only cells whose colspan is exactly the string "5" hold boxes. A cell with any other
            // text or with no colspan is skipped.
            if (cell.attribute(QStringLiteral("colspan")) != QLatin1String("5"))
                continue;
            const QList<Node> divs = cell.all(QStringLiteral("div"));
            // A cell holds a box only when it has exactly two divs: the first gives the caption,
            // the second gives the value and its style.
            if (divs.size() == 2)
                boxes.append(
                    {divs.at(0).text, divs.at(1).text, divs.at(1).attribute(QStringLiteral("style"))});
        }
    }
    return boxes;
}

QString boxValue(const QList<Box> &boxes, const QString &caption)
{
    for (const Box &box : boxes)
        if (box.caption == caption)
            return box.value;
    // The sentinel makes an absent caption show up in a failed comparison instead of matching an
    // empty value.
    return QStringLiteral("<no box>");
}

} // namespace StatementPage
