#pragma once
// pflabel: a label control that always takes the size of its caption, and passes the click and mouse
// events of its label `lbl` on as its own, with the very same arguments.
//
// Use: create it inside its container and loadInstance() it from its stored set; the host's resize then
// gives it the label's size. No control is placed inside it.

#include "controls/hostcontrols.h"

#include <cstdint>

namespace qv {

class pflabel : public UserControl {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "QVsaveedit.pflabel";

    explicit pflabel(QWidget* parent = nullptr);

    // The public properties, in their order. Every write sets its target, then emits PropertyChanged.
    OleColor BackColor() const;
    void BackColor(OleColor New_BackColor);
    OleColor ForeColor() const;
    void ForeColor(OleColor New_ForeColor);
    bool Enabled() const;
    void Enabled(bool New_Enabled);
    FontPtr Font() const;
    void Font(FontPtr New_Font); // the label resizes, the control keeps its size
    std::int16_t BorderStyle() const;
    void BorderStyle(std::int16_t New_BorderStyle);
    QString Caption() const;
    void Caption(const QString& New_Caption); // then the resize rule
    PicturePtr Picture() const;
    void Picture(PicturePtr New_Picture);

    // Host handlers.
    void UserControl_Resize() override;
    void UserControl_ReadProperties(const PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void setEnabledProperty(bool value) override;

    Label& lbl() const { return *lbl_; }

signals:
    void Click();
    void DblClick();
    void MouseDown(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);
    void MouseUp(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y);

private:
    Label* lbl_;
};

} // namespace qv
