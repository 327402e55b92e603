#pragma once
// Powerframe: the captioned container frame. Its border is drawn into the frame body `pct` in one of
// five styles (`setstyle`); the caption label `lbl` stands in a gap of the top border. A special strip
// `pcts` with its label `lbls` sits along the top edge and is hidden in the finished program.
//
// Use: create it inside its container, then loadInstance() it from its stored set; widgets created
// with the frame as their parent are placed inside it (setTwipsGeometry) and are its ContainedControls.
// Every property write sets its target, then emits PropertyChanged, then does its side effect.

#include "controls/hostcontrols.h"

#include <cstdint>

namespace qv {

// framestyle values
enum : std::int32_t { etched = 0, sunken = 1, raised = 2, black = 3, lightgrey = 4 };

class Powerframe : public UserControl {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "QVsaveedit.Powerframe";

    explicit Powerframe(QWidget* parent = nullptr);

    // The public properties, in their order.
    QString Caption() const;
    void Caption(const QString& New_Caption); // then shows lbl exactly when the text is not empty
    FontPtr Font() const;
    void Font(FontPtr New_Font);
    OleColor ForeColor() const;
    void ForeColor(OleColor New_ForeColor);
    std::int32_t hdc() const;
    std::int32_t DrawStyle() const;
    // Fits 16 bits or raises HostError(Overflow); the body refuses values outside 0 to 6; then reports and
    // repaints with the last completed style.
    void DrawStyle(std::int32_t New_DrawStyle);
    std::int32_t setstyle() const;
    void setstyle(std::int32_t New_setstyle); // the painter
    OleColor BackColor() const;
    void BackColor(OleColor New_BackColor);
    // The body's top rounded half to even; outside 16 bits raises HostError(Overflow).
    std::int16_t Specialheight() const;
    void Specialheight(std::int16_t New_Specialheight);
    QString SCaption() const;
    void SCaption(const QString& New_SCaption); // then shows pcts exactly when the text is not empty
    float SpecialWidth() const;
    void SpecialWidth(float New_SpecialWidth);
    PicturePtr Picture() const;
    void Picture(PicturePtr New_Picture); // then repaints
    // Gives the frame's own state to every contained control (skipping those that fail) and returns it.
    // Never raises.
    bool Enabled();
    void Enabled(bool New_Enabled);

    // Host handlers.
    void UserControl_Resize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const PropertyBag& PropBag) override;
    void UserControl_Show() override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void setEnabledProperty(bool value) override;

    // The constituents, for the window's tests and for a look at what was drawn.
    PictureBox& pct() const { return *pct_; }
    Label& lbl() const { return *lbl_; }
    PictureBox& pcts() const { return *pcts_; }
    Label& lbls() const { return *lbls_; }
    std::int16_t laststyle() const { return m_laststyle; }

private:
    PictureBox* pct_;
    Label* lbl_;
    PictureBox* pcts_;
    Label* lbls_;
    std::int32_t m_setstyle = 0;
    std::int16_t m_laststyle = 0;
};

} // namespace qv
