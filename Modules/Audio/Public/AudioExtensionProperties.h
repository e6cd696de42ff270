#pragma once

#include <cstddef>
#include <vector>

// The spatializer and ambisonic extensions' properties that an audio source
// or listener carries: (extension name, property name, value) triples, names
// as property-name ids. Scripts read them by index (an index out of range
// reads 0) and clear them by extension name. Main thread.
class AudioExtensionProperties
{
public:
    size_t Count() const { return m_Properties.size(); }
    void Add(int nameID, int propertyID, float value) { m_Properties.push_back({nameID, propertyID, value}); }
    int ReadName(int index) const { return InRange(index) ? At(index).nameID : 0; }
    int ReadPropertyName(int index) const { return InRange(index) ? At(index).propertyID : 0; }
    float ReadValue(int index) const { return InRange(index) ? At(index).value : 0.0f; }
    // Every entry of an extension, from the last one down: a removed entry
    // takes the current last one.
    void Clear(int nameID)
    {
        for (size_t i = m_Properties.size(); i-- > 0;)
            if (m_Properties[i].nameID == nameID)
            {
                m_Properties[i] = m_Properties.back();
                m_Properties.pop_back();
            }
    }
    void ClearAll() { m_Properties.clear(); }

private:
    struct Property
    {
        int nameID;
        int propertyID;
        float value;
    };
    bool InRange(int index) const { return index >= 0 && static_cast<size_t>(index) < m_Properties.size(); }
    const Property& At(int index) const { return m_Properties[static_cast<size_t>(index)]; }

    std::vector<Property> m_Properties;
};
