// The program's entry point; the main window arrives with the window issue.
int main()
{
    return 0;
}
