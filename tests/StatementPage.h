#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The account statement read back with an XML reader, for tests.
namespace StatementPage {

// An element with its attributes in document order.
struct Node
{
    QString name;
    QList<QPair<QString, QString>> attributes;
    QString text; // every character inside, children's included
    QList<Node> children;
    bool shortForm = false; // written as <x/>

    QString attribute(const QString &key) const;
    QStringList attributeNames() const;
    QList<Node> all(const QString &element) const;
    const Node &child(int i) const { return children.at(i); }
    // The texts of the children, for a table row.
    QStringList cellTexts() const;
};

struct Page
{
    QString doctype;
    Node root;
    QString error; // empty when the page is well-formed
};

Page read(const QByteArray &bytes);

// The rows of the page's one table.
QList<Node> tableRows(const Page &page);

// A figure box: caption, value and the value's style.
struct Box
{
    QString caption;
    QString value;
    QString valueStyle;
};

// The boxes among rows, in order.
QList<Box> boxesOf(const QList<Node> &rows);
QString boxValue(const QList<Box> &boxes, const QString &caption);

} // namespace StatementPage
