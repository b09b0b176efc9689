#pragma once
// A text label. Text is plain or rich: with richText() set, tags in angle
// brackets (<b>, <color=#ff0000>, <sprite=3> ...) style the text and are not
// shown, and GetParsedText() gives what is shown. Nothing is laid out into
// glyphs here; the font, size, style and alignment are kept for the code that
// reads them.
// Threads: main thread only; a component its GameObject owns.
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Graphic.h"

namespace Engine::UI {

// A font or font asset; only its name matters here.
class Font {
public:
    explicit Font(std::string name) : fontName(std::move(name)) {}
    static std::shared_ptr<Font> Create(std::string name) { return std::make_shared<Font>(std::move(name)); }
    const std::string& name() const { return fontName; }

private:
    std::string fontName;
};
using FontAsset = Font;

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public ComponentT<Text, Graphic> {
public:
    std::string_view TypeName() const override { return "Text"; }

    const std::string& text() const { return content; }
    void SetText(std::string value) { content = std::move(value); }
    const std::shared_ptr<Font>& font() const { return textFont; }
    void SetFont(std::shared_ptr<Font> value) { textFont = std::move(value); }
    float fontSize() const { return size; }
    void SetFontSize(float value) { size = value; }
    FontStyle fontStyle() const { return style; }
    void SetFontStyle(FontStyle value) { style = value; }
    TextAnchor alignment() const { return align; }
    void SetAlignment(TextAnchor value) { align = value; }
    bool richText() const { return rich; }
    void SetRichText(bool value) { rich = value; }

    // The text without its rich-text tags (the text itself when not rich). A
    // '<' that does not open a tag closed by '>' is kept.
    std::string GetParsedText() const;

private:
    std::string content;
    std::shared_ptr<Font> textFont;
    float size = 14.0f;
    FontStyle style = FontStyle::Normal;
    TextAnchor align = TextAnchor::UpperLeft;
    bool rich = true;
};

} // namespace Engine::UI
