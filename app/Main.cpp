// The program's entry point: the arguments are decoded as text first, then the framework's main
// routine runs the message loop around the application object's initialise and shutdown. The
// framework sees only the program's name, already decoded: its own conversion of the arguments
// trusts their bytes.
#include "app/KesStartArguments.h"
#include "app/KestrovaApplication.h"

namespace
{
juce::JUCEApplicationBase* createApplication()
{
    return new KestrovaApplication();
}
} // namespace

int main (int argc, char* argv[])
{
    KesStartArguments::keep (KesStartArguments::decode (argc, argv));
    const auto program = KesStartArguments::kept().program.toStdString();
    const char* onlyTheName[] = { program.c_str(), nullptr };
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (1, onlyTheName);
}
