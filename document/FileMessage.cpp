/*
 * Puts the path above the text; null text counts as empty, and without a path the text stands
 * alone.
 */
#include "document/FileMessage.h"

std::string namedFileMessage(const std::string& path, const char* text)
{
    const std::string message = text ? text : "";
    if (path.empty())
        return message;
    return path + "\n" + message;
}
