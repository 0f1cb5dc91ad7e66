/*
 * Stores the message also as UTF-8, so what() returns a pointer that lasts as long as the
 * exception.
 */
#include "components/Exception.h"

Exception::Exception(const QString& message) : Message(message), utf8_(message.toStdString()) {}

const char* Exception::what() const noexcept {
    return utf8_.c_str();
}
