#pragma once

#include <QIntValidator>

// A QIntValidator that refuses a number above its top as it is typed. QIntValidator lets such a
// number through as intermediate while it has no more digits than the top, so 4000001 could be
// typed under a top of 4000000; with a non-negative top, more typing can only make it larger.
class StrictIntValidator : public QIntValidator
{
    Q_OBJECT

public:
    explicit StrictIntValidator(int bottom, int top, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
