#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

// The one way JSON text becomes a document, in the terminal and in the demo server alike.
//
// The toolkit's parser never frees the first value of a key that an object repeats when that
// value is an object or an array, so a peer repeating a key could make us keep any amount of
// memory. The text's structure is scanned first and a repeated key refuses the whole text
// before the toolkit's parser sees it. Nothing we exchange repeats a key: both programs write
// their JSON from objects, which cannot hold a key twice.
namespace JsonText {

// The document; on failure a null document and the reason in *error (empty on success).
QJsonDocument parse(const QByteArray &text, QString *error = nullptr);

// True when some object of the text holds a key twice (compared as the parser decodes them,
// so "a", "\u0061" and "\a" are the same key; keys that differ only in lone surrogates count as
// one). Only the part of a malformed text before the point where its structure breaks is
// examined; the parser refuses such a text anyway.
bool hasRepeatedKey(const QByteArray &text, QString *key = nullptr, qsizetype *offset = nullptr);

} // namespace JsonText
