#pragma once
#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

// Service objects: one live instance per class, on a node of a scene, reached through a static accessor.

// The newest instance wins; Ins() never searches and never creates.
template <typename T>
class Singleton : public engine::Component {
public:
    static T* Ins() { return instance_.Get(); }

    bool needDontDestroy = false;  // template setting: the node survives scene loads

    void Awake() final {
        instance_ = static_cast<T*>(this);
        if (needDontDestroy) GetNode()->DontDestroyOnLoad();
        OnCreated();
    }
    void OnDestroy() final {
        OnDestroyed();
        if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
    }

protected:
    // What a service object does when its node is created and destroyed.
    virtual void OnCreated() {}
    virtual void OnDestroyed() {}

private:
    static inline engine::Ref<T> instance_;
};

namespace stage_base {

// The first instance wins; Instance() finds one in the loaded scenes when none is registered.
template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (!instance_) {
            T* found = engine::FindObjectOfType<T>();
            if (!found) {
                engine::Log::Warning("[SINGLETON] The class {} could not be found in the scene!",
                                     engine::TypeName<T>());
                return nullptr;
            }
            instance_ = found;
        }
        return instance_.Get();
    }

    bool dontDestroyOnLoad = false;  // template setting: the first instance's node survives scene loads

    void Awake() final {
        T* self = static_cast<T*>(this);
        if (!instance_) {
            if (dontDestroyOnLoad) GetNode()->DontDestroyOnLoad();
            instance_ = self;
        } else if (instance_.Get() != self) {
            engine::Log::Warning("[SINGLETON] There is more than one instance of class {} in the scene!",
                                 engine::TypeName<T>());
            engine::Node::Destroy(GetNode());
            return;
        }
        created_ = true;
        OnCreated();
    }
    void OnDestroy() final {
        if (created_) OnDestroyed();
        // Whichever instance goes, the registration is cleared; the next Instance() searches again.
        instance_.Reset();
    }

protected:
    virtual void OnCreated() {}
    virtual void OnDestroyed() {}

private:
    static inline engine::Ref<T> instance_;
    bool created_ = false;  // false for a duplicate that was turned away
};

}  // namespace stage_base
