// Placeholder companion: exits successfully until the encoder lands.
int main()
{
    return 0;
}
