#pragma once

#include <QIntValidator>

// A QIntValidator that takes plain digits only and refuses a number above its top as it is typed.
// QIntValidator also takes the locale's group separators ("115,200"), which a field read back
// with QString::toInt reads as 0, and a plus sign; and it lets a number above the top through as
// intermediate while it has no more digits than the top, so 4000001 could be typed under a top of
// 4000000; with a non-negative top, more typing can only make it larger.
class StrictIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    explicit StrictIntValidator(int bottom, int top, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
