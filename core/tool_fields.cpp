#include "core/tool_fields.h"

#include <sstream>
#include <stdexcept>
#include <utility>

namespace {

ToolField Field(ToolField::Kind kind, std::string option, std::string caption, std::string hint) {
    ToolField field;
    field.kind = kind;
    field.option = std::move(option);
    field.caption = std::move(caption);
    field.hint = std::move(hint);
    return field;
}

}  // namespace

std::string ToolField::valueText() const {
    switch (kind) {
        case Kind::Whole: return std::to_string(*whole);
        case Kind::Real: {
            std::ostringstream out;
            out.precision(15);
            if (real)
                out << *real;
            else
                out << double(*single);
            return out.str();
        }
        case Kind::Switch: return *flag ? "on" : "off";
        case Kind::Format: return HeaderValueFormatName(*format);
    }
    return std::string();
}

ToolField WholeField(std::string option, int32_t& target, double minimum, double maximum,
                     std::string caption, std::string hint) {
    ToolField field =
        Field(ToolField::Kind::Whole, std::move(option), std::move(caption), std::move(hint));
    field.whole = &target;
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}

ToolField RealField(std::string option, double& target, double minimum, double maximum,
                    std::string caption, std::string hint) {
    ToolField field =
        Field(ToolField::Kind::Real, std::move(option), std::move(caption), std::move(hint));
    field.real = &target;
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}

ToolField RealField(std::string option, float& target, double minimum, double maximum,
                    std::string caption, std::string hint) {
    ToolField field =
        Field(ToolField::Kind::Real, std::move(option), std::move(caption), std::move(hint));
    field.single = &target;
    field.minimum = minimum;
    field.maximum = maximum;
    return field;
}

ToolField SwitchField(std::string option, bool& target, std::string caption, std::string hint) {
    ToolField field =
        Field(ToolField::Kind::Switch, std::move(option), std::move(caption), std::move(hint));
    field.flag = &target;
    return field;
}

ToolField FormatField(std::string option, HeaderValueFormat& target, HeaderValueFormats formats,
                      std::string caption, std::string hint) {
    ToolField field =
        Field(ToolField::Kind::Format, std::move(option), std::move(caption), std::move(hint));
    field.format = &target;
    field.formats = std::move(formats);
    return field;
}

ToolField BytePositionField(std::string option, int32_t& target, const HeaderValueFormats& formats,
                            std::string caption, std::string hint) {
    return WholeField(std::move(option),
                      target,
                      1,
                      LastTraceHeaderBytePosition(formats),
                      std::move(caption),
                      std::move(hint));
}

const ToolField& FieldNamed(const ToolFields& fields, const std::string& option) {
    for (const ToolField& field : fields) {
        if (field.option == option) return field;
        for (const std::string& alias : field.aliases)
            if (alias == option) return field;
    }
    throw std::out_of_range("no field --" + option);
}

std::vector<std::string> FieldListLines(const ToolFields& fields) {
    std::vector<std::string> lines;
    for (const ToolField& field : fields) {
        std::string line = field.caption + " (--" + field.option + ")";
        if (!field.helpText().empty()) line += ": " + field.helpText();
        if (field.kind == ToolField::Kind::Whole || field.kind == ToolField::Kind::Real) {
            std::ostringstream range;
            range.precision(15);
            range << field.minimum << " to " << field.maximum;
            line += "; " + range.str();
        }
        if (field.kind == ToolField::Kind::Format) {
            line += "; ";
            for (std::size_t i = 0; i < field.formats.size(); ++i)
                line += (i ? ", " : "") + std::string(HeaderValueFormatText(field.formats[i]));
        }
        line += "; default " +
                (field.commandDefault.empty() ? field.valueText() : field.commandDefault);
        if (!field.windowNote.empty()) line += " (" + field.windowNote + ")";
        lines.push_back(line);
    }
    return lines;
}
