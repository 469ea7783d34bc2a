#pragma once

#include <QString>

// Fixed facts about the program and its broker, compiled in.
namespace ProgramInfo {

inline QString brokerDisplayName()
{
    return QStringLiteral("Corvane DERUVUR");
}
inline QString version()
{
    return QStringLiteral("1.1.49");
}
// Names the desktop entry, the icons and the software-centre metadata of an installed copy.
inline QString desktopId()
{
    return QStringLiteral("com.example.corvane.ClientTerminal");
}
inline QString buildDate()
{
    return QStringLiteral("28 October 2025");
}

} // namespace ProgramInfo
