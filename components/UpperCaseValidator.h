#pragma once

#include <QValidator>

// What the user types into an edit comes out in upper case, as the
// maker's edits with an upper-case character setting do.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};
