#pragma once

#include <QString>

#include <exception>
#include <string>

// The base of the errors the program reports in its error box; Message is what the box shows.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message);
    const char* what() const noexcept override;

    QString Message;

private:
    std::string utf8_;
};
