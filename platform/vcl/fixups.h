// References between components read from streams that wait for their target: a property
// naming a component of another root ("DataModule1.Images") is set once that root is loaded.
// The pending list, the finders of roots by name, and global loading.
#pragma once

#include <string>
#include <string_view>

#include "platform/vcl/class_info.h"

namespace vcl {

class TComponent;
class TPersistent;
class TStrings;

// A root (form, data module) by its name, or nil.
using TFindGlobalComponent = TComponent* (*)(std::string_view Name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
TComponent* FindGlobalComponent(std::string_view Name);

// Waits for the root RootName: then Instance's property Prop gets RootName's component at
// Name. Owner is the component Instance belongs to, which is marked csFixups.
void AddGlobalFixup(TPersistent* Instance, const TPropInfo& Prop, TComponent* Owner, TComponent* InstanceRoot,
                    std::string_view RootName, std::string_view Name);
// Sets every reference whose root can now be found and drops it from the list.
void GlobalFixupReferences();
// The names of the roots the references of Root's components wait for.
void GetFixupReferenceNames(TComponent* Root, TStrings& Names);
// The names of Root's components that wait for ReferenceRootName.
void GetFixupInstanceNames(TComponent* Root, std::string_view ReferenceRootName, TStrings& Names);
void RedirectFixupReferences(TComponent* Root, std::string_view OldRootName, std::string_view NewRootName);
// Drops the references of Root's components (nil: of all) that wait for RootName (empty: any).
void RemoveFixupReferences(TComponent* Root, std::string_view RootName);
// Drops the references waiting to be set in Instance or in components it owns itself.
void RemoveFixups(const TPersistent* Instance);

// While global loading is on, readers collect the components they load instead of telling
// them; NotifyGlobalLoading tells them all, EndGlobalLoading ends the bracket. Brackets nest.
void BeginGlobalLoading();
void NotifyGlobalLoading();
void EndGlobalLoading();

namespace detail {
// For readers: whether global loading is on, and the list it collects into.
bool addGlobalLoaded(TComponent* Component);
// For destructors: a component that goes while loading leaves the lists.
void forgetLoaded(TComponent* Component);
}  // namespace detail

}  // namespace vcl
