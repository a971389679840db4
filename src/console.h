#pragma once

#include "streamdecoder.h"

#include <QPlainTextEdit>

// A plain-text view that works as a keyboard for the serial line: each key press leaves as bytes
// through getData, echoed into the view first when local echo is on.
class Console : public QPlainTextEdit
{
    Q_OBJECT

signals:
    void getData(const QByteArray &data);

public:
    explicit Console(QWidget *parent = nullptr);

    void setEchoEnabled(bool set);
    void appendData(const QByteArray &data);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    bool echoEnabled;
    StreamDecoder decoder;
};
