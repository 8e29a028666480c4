/*
 * Describes the test kinds of properties, item and form to the streaming system. The tables list
 * the published properties, and small predicates decide whether a value is written. The form's
 * GetChildren picks which components it hands over to be written, and RegisterTestKinds makes the
 * form and item classes known by name.
 */
#include "tests/ui/editors/cxEditTestKinds.h"

#include "core/TypInfo.h"

namespace {
// Goes by the assigned flag and not by the value, so a maximum of 0 that was really set is still
// written.
bool MaxValueStored(TObject* o) { return static_cast<TTestEditProperties*>(o)->AssignedValues()->MaxValue(); }
bool MinValueStored(TObject* o) { return static_cast<TTestEditProperties*>(o)->AssignedValues()->MinValue(); }
bool ReadOnlyStored(TObject* o) { return static_cast<TTestEditProperties*>(o)->AssignedValues()->ReadOnly(); }
bool AlignmentStored(TObject* o) { return static_cast<TTestEditProperties*>(o)->IsAlignmentStored(); }
bool UseLeftStored(TObject* o) { return static_cast<TTestEditProperties*>(o)->IsUseLeftAlignmentOnEditingStored(); }

// The entries with NoDefault leave the decision to their predicate: ReadOnly is written when
// assigned, even if it is false.
constexpr TPropInfo PropertiesProps[] = {
    QV_PROP_CLASS(TTestEditProperties, Alignment, TcxEditAlignment).WithStored(&AlignmentStored),
    QV_PROP_CLASS(TTestEditProperties, AssignedValues, TcxCustomEditPropertiesValues),
    QV_PROP_BOOL(TTestEditProperties, AutoSelect, true),
    QV_PROP_CLASS(TTestEditProperties, Buttons, TcxEditButtons),
    QV_PROP_FLOAT(TTestEditProperties, MaxValue, ftDouble).WithStored(&MaxValueStored),
    QV_PROP_FLOAT(TTestEditProperties, MinValue, ftDouble).WithStored(&MinValueStored),
    QV_PROP_BOOL(TTestEditProperties, ReadOnly, false).NoDefault().WithStored(&ReadOnlyStored),
    QV_PROP_BOOL(TTestEditProperties, UseLeftAlignmentOnEditing, true).NoDefault().WithStored(&UseLeftStored),
};

constexpr TPropInfo ItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryTestItem, Properties, TTestEditProperties),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TTestEditProperties, TcxCustomEditProperties, PropertiesProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryTestItem, TcxEditRepositoryItem, ItemProps)
QV_CLASS_IMPL(TTestRepositoryForm, TComponent)

void TTestRepositoryForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // An item in a repository has that repository as its parent and is written beneath it. Passing
  // it on here as well would write it twice.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

// Has to run before a form is read back, because the reader finds the class to create by its name.
void RegisterTestKinds() {
  RegisterClasses({TTestRepositoryForm::StaticClass(), TcxEditRepositoryTestItem::StaticClass()});
}
