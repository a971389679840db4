#include "strictintvalidator.h"

#include <QLocale>

StrictIntValidator::StrictIntValidator(int bottom, int top, QObject *parent)
    : QIntValidator(bottom, top, parent)
{
}

QValidator::State StrictIntValidator::validate(QString &input, int &pos) const
{
    // A leading minus is left to QIntValidator, which takes it only when the bottom is negative.
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !(i == 0 && c == QLatin1Char('-')))
            return Invalid;
    }
    const State state = QIntValidator::validate(input, pos);
    if (state != Intermediate || top() < 0)
        return state;
    bool ok = false;
    const qlonglong value = locale().toLongLong(input, &ok);
    return ok && value > top() ? Invalid : state;
}
