#include "ui/widget/InputFormatters.h"

#include <QLineEdit>
#include <memory>

InputFormatter lengthLimitingFormatter(int max) {
    return [max](const EditValue&, const EditValue& v) {
        if (max <= 0 || v.text.size() <= max) return v;
        return EditValue{v.text.left(max), max};
    };
}

InputFormatter precisionFormatter(const PrecisionLimitFormatter& f) {
    return [f](const EditValue& o, const EditValue& v) { return f.formatEditUpdate(o, v); };
}

void applyInputFormatters(QLineEdit* field, std::vector<InputFormatter> formatters) {
    if (!field || formatters.empty()) return;
    // The value the field held before the edit, kept in step with setText().
    auto last = std::make_shared<EditValue>(EditValue{field->text(), field->cursorPosition()});
    QObject::connect(field, &QLineEdit::textChanged, field, [field, last](const QString& text) {
        // User edits are handled below; this keeps programmatic changes. A
        // refused edit still reports its text after the field was reset, so
        // only the text the field holds now counts.
        if (!field->isModified() && text == field->text()) *last = {text, int(text.size())};
    });
    QObject::connect(field, &QLineEdit::textEdited, field, [field, last, formatters](const QString& text) {
        EditValue value{text, field->cursorPosition()};
        for (const auto& f : formatters) value = f(*last, value);
        if (value.text != text) {
            field->setText(value.text);
            field->setCursorPosition(value.cursor < 0 ? int(value.text.size()) : qMin(value.cursor, int(value.text.size())));
        }
        *last = {value.text, field->cursorPosition()};
    });
}
