// What the rows naming the same fields of the same kinds in the same order
// share (a row's shape), worked out by an output for the first row of each
// shape and kept for the rows after it. The rows of a command have a few
// shapes (a success's, a failure's): the last kRemembered met are kept, and
// the one met last is looked at first. Rows whose fields are copies of one
// list (Row::CopyFieldsOf) are known by the list, their names unread.
#ifndef QLHOST_ROWSHAPES_H
#define QLHOST_ROWSHAPES_H

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "Row.h"

namespace qlhost {

template <typename Plan>
class RowShapes {
public:
    static constexpr std::size_t kRemembered = 8;

    // The plan of the row's shape: `make(row)` makes it for the first row
    // of a shape. It lasts until the next call.
    template <typename Make>
    Plan& Of(const Row& row, Make make) {
        const std::vector<Field>* const list = row.FieldsCopiedFrom();
        if (list != nullptr) {
            for (Shape& shape : shapes_) {
                if (shape.copiedFrom == list && shape.keys.size() == row.fields.size()) {
                    return shape.plan;
                }
            }
        }
        Shape& shape = ShapeOf(row, make);
        if (list != nullptr) shape.copiedFrom = list;
        return shape.plan;
    }

private:
    // What tells a field's column and cell: names are texts that last as
    // long as the program, the same field's name is the same pointer.
    struct Key {
        const char* name;
        Field::Kind kind;
        bool plainText;

        bool operator==(const Field& field) const {
            return name == field.name && kind == field.kind && plainText == field.plainText;
        }
    };
    struct Shape {
        std::vector<Key> keys; // the fields', in order
        Plan plan;
        // The list the shape's rows were last copied from, if any.
        const std::vector<Field>* copiedFrom = nullptr;
    };

    template <typename Make>
    Shape& ShapeOf(const Row& row, Make make) {
        if (last_ < shapes_.size() && IsShapeOf(row, shapes_[last_])) return shapes_[last_];
        for (std::size_t i = 0; i < shapes_.size(); ++i) {
            if (IsShapeOf(row, shapes_[i])) {
                last_ = i;
                return shapes_[i];
            }
        }
        if (shapes_.size() == kRemembered) shapes_.erase(shapes_.begin());
        Shape shape{{}, make(row)};
        for (const Field& field : row.fields) {
            shape.keys.push_back(Key{field.name, field.kind, field.plainText});
        }
        shapes_.push_back(std::move(shape));
        last_ = shapes_.size() - 1;
        return shapes_.back();
    }

    static bool IsShapeOf(const Row& row, const Shape& shape) {
        return std::equal(shape.keys.begin(), shape.keys.end(), row.fields.begin(),
                          row.fields.end());
    }

    std::vector<Shape> shapes_;
    std::size_t last_ = 0;
};

} // namespace qlhost

#endif
