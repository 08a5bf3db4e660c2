#pragma once

#include "Control.h"

#include <QList>
#include <QSize>

namespace quilmo::platform {

// A control that holds other controls: it lays out its children by their
// Align and Anchors whenever its client area changes size.
class TWinControl : public TControl
{
    Q_OBJECT

public:
    TWinControl(TComponent* owner, QWidget* widget);
    ~TWinControl() override;

    // The widget children are placed in; the control's own widget by default.
    virtual QWidget* clientWidget() const { return widget(); }
    // The client size the anchored controls keep their distances from.
    virtual QSize anchorClientSize() const { return clientWidget()->size(); }
    const QList<TControl*>& controls() const { return m_controls; }
    bool insertChild(TComponent* child, int position) override;
    virtual void alignControls();
    void setFont(const TFont& font) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TControl;
    QList<TControl*> m_controls;
    QSize m_lastClientSize;
};

} // namespace quilmo::platform
